// Starts and stops the PostgreSQL server that the tests of one ctest run share:
//   quillbox_test_pgserver start STATE   writes "ok FOLDER" or "unavailable REASON" to STATE
//   quillbox_test_pgserver stop STATE    stops the server named in STATE
// A server that cannot start is no failure here (the tests on it are skipped with the reason),
// except in CI (CI set), where the tests must run.
#include "PgServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3 || (args[1] != u"start" && args[1] != u"stop")) {
        err << "usage: quillbox_test_pgserver start|stop STATE\n";
        return 2;
    }
    QFile state(args[2]);
    if (args[1] == u"stop") {
        if (!state.open(QIODevice::ReadOnly))
            return 0;
        const QString text = QString::fromUtf8(state.readAll());
        state.close();
        state.remove();
        QString error;
        if (text.startsWith(QLatin1String("ok ")) &&
            !PgServer::StopIn(text.mid(3).trimmed(), &error)) {
            err << "the server did not stop: " << error << '\n';
            return 1;
        }
        return 0;
    }
    PgServer server;
    const bool started = server.Start();
    if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << args[2] << '\n';
        return 1;
    }
    if (started) {
        server.Detach();
        state.write("ok " + server.Folder().toUtf8());
        err << "PostgreSQL runs in " << server.Folder() << '\n';
        return 0;
    }
    state.write("unavailable " + server.Error().toUtf8());
    err << "PostgreSQL cannot run here: " << server.Error() << '\n';
    return qEnvironmentVariableIsEmpty("CI") ? 0 : 1;
}
