/*
 * Decides from the arguments whether to run headless from the command line or as the windowed
 * application. The command-line path builds only a QGuiApplication and returns the CommandLine
 * result. The windowed path builds QApplication, the UI services and the Quillbox object, sets the
 * chosen database, then starts the object and runs its loop.
 */
#include "CommandLine.h"
#include "QtUiServices.h"
#include "Quillbox.h"
#include "WaitTimings.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char** argv) {
    // Started first, so the wait timings count from the very start of the process.
    QElapsedTimer sinceMain;
    sinceMain.start();
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const bool commandLine = CommandLine::Wanted(given);
    if (commandLine) {
        CommandLine::UseOffscreenWithoutDisplay();
        CommandLine::QuietQtMessages();
    }

    if (commandLine) {
        // No window is shown from the command line: the widgets are not started.
        QGuiApplication app(argc, argv);
        InstallRussian();
        return CommandLine(QCoreApplication::arguments())
            .Run(QCoreApplication::applicationFilePath());
    }

    QApplication app(argc, argv);
    InstallRussian();
    QtUiServices services;
    Quillbox quillbox(services);
    quillbox.Database = CommandLine::ChosenDatabase(QCoreApplication::arguments());
    // On false, the exit code is 0 when the default database is missing, or 1 when the error box
    // was shown.
    if (!quillbox.Start(QCoreApplication::applicationFilePath()))
        return quillbox.ExitCode();
    const auto timings = WaitTimings::FromEnvironment(sinceMain, quillbox);
    return quillbox.Run();
}
