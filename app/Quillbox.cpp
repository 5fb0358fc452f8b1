/*
 * Quillbox starts the program. Start sets the title, icon and help file and creates the data
 * module; a Failure there is shown and sets exit code 1. It then builds the report engine over
 * desktop printers and starts its text, progress, preview and printing layers. Next it creates the
 * main window and the dialogs parented to it, entering each in the shared windows table so the
 * others can reach them. Run is only meaningful after a successful Start, and InstallRussian sets
 * the Russian locale and its Qt translation.
 */
#include "Quillbox.h"

#include "Data.h"
#include "DesktopPrinters.h"
#include "Docs.h"
#include "EditValue.h"
#include "Engine.h"
#include "Failure.h"
#include "PageLayout.h"
#include "PdfFileDialog.h"
#include "Preview.h"
#include "PrintRep.h"
#include "Printing.h"
#include "ProgressForm.h"
#include "TextEngine.h"
#include "Value.h"
#include "WordsLibrary.h"
#include "main.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The icon is a resource of this static library: it has to be registered by hand.
static void InstallIcon() {
    Q_INIT_RESOURCE(icons);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/formwright.svg")));
}

Quillbox::Quillbox(UiServices& services) : frame(services) {}

Quillbox::~Quillbox() = default;  // the windows, last created first, then the data module

bool Quillbox::Start(const QString& executablePath) {
    frame.Title = QStringLiteral("Formwright");
    // Not the display name: Qt would append that to every window title.
    QCoreApplication::setApplicationName(frame.Title);
    InstallIcon();
    frame.HelpFile = QStringLiteral("QUILLBOX.HLP");

    fData = std::make_unique<TfData>(frame);
    fData->Database = Database;
    try {
        fData->DataModuleCreate(executablePath);
    } catch (const Failure& e) {
        frame.ShowError(e.Message());
        exitCode_ = 1;
        return false;
    }
    // DataModuleCreate can end the program without throwing; Start then returns false and leaves
    // the exit code as it was.
    if (frame.Terminated())
        return false;

    auto printers = std::make_unique<DesktopPrinters>();
    printers->AskFileName = [] { return frAskPdfFileName(QApplication::activeWindow()); };
    // The path handed to Protect is Quillbox.mdb in the current directory when Database is empty
    // or a server URL; otherwise it is the database path made absolute, so "data/x.mdb" becomes
    // "<current directory>/data/x.mdb".
    printers->PdfFile().Protect(QDir::current().absoluteFilePath(
        Database.isEmpty() || TADOConnection::IsServerUrl(Database) ? QStringLiteral("Quillbox.mdb")
                                                                    : Database));
    engine = std::make_unique<TfrEngine>(std::move(printers));
    engine->State().Services = &frame.Services();
    engine->State().ApplicationHelpFile = &frame.HelpFile;
    InstallWordsLibrary(frStartTextLayer(*engine));
    frStartProgressWindow(*engine);
    frStartPreview(*engine);
    frStartPrinting(*engine);

    fMain = std::make_unique<TfMain>(frame, *fData, windows);
    // Hidden until shown modally; over the main window, which they are centred on.
    fDocs = std::make_unique<TfDocs>(frame, *fData, windows, fMain.get());
    windows.fDocs = fDocs.get();
    fValue = std::make_unique<TfValue>(frame, *fData, windows, fMain.get());
    windows.fValue = fValue.get();
    fEditValue = std::make_unique<TfEditValue>(frame, *fData, windows, fMain.get());
    windows.fEditValue = fEditValue.get();
    fPrintRep = std::make_unique<TfPrintRep>(frame, *fData, fMain.get());
    windows.fPrintRep = fPrintRep.get();
    fPageLayout = std::make_unique<TfPageLayout>(frame, *fData, windows, fMain.get());
    // Other windows reach the page layout only through this callback, which runs its modal
    // Execute.
    windows.ShowPageLayout = [this] { fPageLayout->Execute(); };
    return true;
}

int Quillbox::Run() {
    fMain->showMaximized();
    // When the frame ends while the main window is being shown, the event loop is skipped and
    // Start's exit code is returned.
    if (frame.Terminated())
        return exitCode_;
    exitCode_ = QApplication::exec();
    return exitCode_;
}

void InstallRussian() {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* app = QCoreApplication::instance();
    // Only the first catalogue that loads is installed, owned by the application object; a
    // translator that fails to load is deleted by its unique_ptr.
    for (const char* name : {"qtbase", "qt"}) {
        auto translator = std::make_unique<QTranslator>(app);
        if (translator->load(russian, QLatin1String(name), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.release());
            break;
        }
    }
}
