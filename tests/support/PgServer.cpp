/*
 * Runs a throwaway PostgreSQL server and per-test databases on it. Start makes a folder in the
 * temporary folder, hands it to the user postgres when running as root, runs initdb, then starts
 * pg_ctl with a Unix socket in that folder only. The kept folder is the sign that the server runs;
 * StopIn, Stop and the destructor run pg_ctl stop and delete the folder. TestPgFolder prefers the
 * server named in the run's state file and otherwise starts one per process. TestPgDatabase
 * creates and drops a uniquely named database there through short maintenance connections.
 */
#include "PgServer.h"

#include <pwd.h>
#include <unistd.h>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVersionNumber>
#include <memory>

namespace {

const QString kUser = QStringLiteral("quillbox");

// The folder of initdb and pg_ctl: the newest Debian version, else PATH.
QString ServerBin() {
    // Picks the highest numbered folder with an executable initdb. QVersionNumber compares
    // numerically, so 16 beats 9, and a name that is not a version parses as null and is never
    // chosen.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QVersionNumber best;
    QString found;
    for (const QString& version : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = lib.filePath(version + QStringLiteral("/bin"));
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() && number > best) {
            best = number;
            found = bin;
        }
    }
    if (!found.isEmpty())
        return found;
    // Otherwise the folder of the initdb found on PATH. It is empty when there is none, which
    // Start reports as an error.
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).path();
}

bool Root() {
    return geteuid() == 0;
}

// Runs a server program, as "postgres" when this process is root; false with its output.
bool RunServerProgram(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    // Both output channels are merged, so the text returned on failure holds whatever the program
    // printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QDir::tempPath());  // one the server's user may enter
    if (Root())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *output = process.errorString();
        return false;
    }
    // Closing stdin gives a program that reads input an end of file instead of leaving it waiting.
    process.closeWriteChannel();
    // Two minutes at most. A program still running then is killed and waited for, so no process is
    // left behind.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *output = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // True only on a normal exit with code 0. A crash or a non-zero code returns false, with the
    // captured output.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool HandToServerUser(const QString& folder, QString* error) {
    if (!Root())
        return true;
    const passwd* user = getpwnam("postgres");
    if (!user) {
        *error = QStringLiteral(
            "running as root, and there is no user \"postgres\" to run the "
            "server as");
        return false;
    }
    // Only the new, still empty folder itself is handed over; initdb then creates the data inside
    // it as postgres.
    if (chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) != 0) {
        *error = QStringLiteral("cannot hand %1 to the user \"postgres\"").arg(folder);
        return false;
    }
    return true;
}

QString LogTail(const QString& folder) {
    QFile log(folder + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    // Only the last 2000 bytes of the log are read, enough to show why a start failed.
    return QString::fromLocal8Bit(log.readAll().right(2000)).trimmed();
}

}  // namespace

PgServer::~PgServer() {
    if (!detached_)
        Stop();
}

bool PgServer::Start() {
    // A server that already runs is kept: a second Start neither makes a new one nor clears the
    // error.
    if (Running())
        return true;
    error_.clear();
    const QString bin = ServerBin();
    if (bin.isEmpty()) {
        error_ = QStringLiteral("PostgreSQL's initdb is not installed (Debian package postgresql)");
        return false;
    }
    // The socket's path must stay short (about 100 bytes): a folder of its own in /tmp.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/qb-pg-XXXXXX"));
    // mkdtemp replaces the XXXXXX in the buffer in place, so the buffer then holds the folder's
    // real name.
    if (!mkdtemp(pattern.data())) {
        error_ = QStringLiteral("cannot make a folder in %1").arg(QDir::tempPath());
        return false;
    }
    const QString folder = QFile::decodeName(pattern);
    // Each failure from here on removes the folder, so Running() stays false and nothing is left
    // in the temporary folder.
    if (!HandToServerUser(folder, &error_)) {
        QDir(folder).removeRecursively();
        return false;
    }
    const QString data = folder + QStringLiteral("/data");
    QString output;
    // Trust authentication for the superuser, UTF8 with no locale, and --no-sync because the data
    // is thrown away.
    if (!RunServerProgram(
            bin + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), data, QStringLiteral("-U"), kUser,
             QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--no-locale")},
            &output)) {
        error_ = QStringLiteral("initdb failed: ") + output;
        QDir(folder).removeRecursively();
        return false;
    }
    // An empty listen_addresses turns TCP off, so clients reach the server only through the socket
    // in the folder.
    const QString options =
        QStringLiteral(
            "-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off "
            "-c full_page_writes=off -c synchronous_commit=off -c max_connections=50")
            .arg(folder);
    // -w makes pg_ctl wait, up to 60 s, until the server accepts connections, so callers can
    // connect as soon as Start returns. The log goes to server.log, and its tail is added to the
    // error.
    if (!RunServerProgram(
            bin + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), data, QStringLiteral("-l"),
             folder + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
             QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
            &output)) {
        error_ = QStringLiteral("the server did not start: %1\n%2").arg(output, LogTail(folder));
        QDir(folder).removeRecursively();
        return false;
    }
    // Set only here, once the server is up.
    folder_ = folder;
    return true;
}

bool PgServer::StopIn(const QString& folder, QString* error) {
    const QString bin = ServerBin();
    QString output;
    // Immediate mode stops the server without a clean shutdown, which is enough since the folder
    // is deleted next.
    const bool stopped =
        !bin.isEmpty() && RunServerProgram(bin + QStringLiteral("/pg_ctl"),
                                           {QStringLiteral("-D"), folder + QStringLiteral("/data"),
                                            QStringLiteral("-m"), QStringLiteral("immediate"),
                                            QStringLiteral("-w"), QStringLiteral("stop")},
                                           &output);
    // The error is written only on failure and only when a pointer is given. When no server
    // programs are found it is empty.
    if (!stopped && error)
        *error = output;
    // The folder is deleted even when stopping failed.
    QDir(folder).removeRecursively();
    return stopped;
}

void PgServer::Stop() {
    if (!Running())
        return;
    StopIn(folder_);
    folder_.clear();
}

QString PgServer::Url(const QString& folder, const QString& database) {
    return QStringLiteral("postgresql://%1@%2/%3")
        .arg(kUser, QString::fromLatin1(QUrl::toPercentEncoding(folder)), database);
}

QString TestPgFolder(QString* why) {
    // The server of the test run: "ok FOLDER" or "unavailable REASON". A file left by a run
    // that was broken off names a server that is gone.
    QFile file(QStringLiteral(QB_PG_STATE));
    // The socket file, named for the default port 5432, must still exist. Otherwise the state is
    // stale and the code falls through to a server of this process's own.
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        const QString folder = text.mid(3).trimmed();
        if (text.startsWith(QLatin1String("ok ")) &&
            QFileInfo::exists(folder + QStringLiteral("/.s.PGSQL.5432")))
            return folder;
        if (text.startsWith(QLatin1String("unavailable "))) {
            *why = text.section(QLatin1Char(' '), 1);
            return QString();
        }
    }
    // Run by hand: a server of this process's own.
    static std::unique_ptr<PgServer> own;
    static QString ownError;
    // Started at most once per process. After a failure the object stays and the saved error is
    // returned on every call, so Start is never tried again.
    if (!own) {
        own = std::make_unique<PgServer>();
        // On success a post routine resets the object when the application object is destroyed,
        // which stops the server.
        if (!own->Start())
            ownError = own->Error();
        else
            qAddPostRoutine([] { own.reset(); });
    }
    if (!own->Running()) {
        *why = ownError;
        return QString();
    }
    return own->Folder();
}

namespace {

// Runs one statement on the server's maintenance database.
bool Maintain(const QString& folder, const QString& statement, QString* error) {
    // Each call takes its own connection name from an atomic counter, so two calls never share a
    // Qt connection.
    static QAtomicInt serial;
    const QString name = QStringLiteral("qb-pg-maintenance-%1").arg(serial.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // The database object lives in this inner block so that no handle to the connection
        // remains when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A host name that is a folder makes libpq connect through the Unix socket in it.
        // Statements run on the postgres maintenance database.
        db.setHostName(folder);
        db.setUserName(kUser);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(statement);
            if (!ok)
                *error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}  // namespace

TestPgDatabase::TestPgDatabase() {
    folder_ = TestPgFolder(&error_);
    if (folder_.isEmpty())
        return;
    static int serial = 0;
    // The process id and a per-process counter keep names apart between test processes sharing one
    // server, and between databases of one process, e.g. t4711_1 then t4711_2.
    name_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // template0 gives an empty database whose encoding can be set to UTF8.
    if (!Maintain(
            folder_,
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_),
            &error_)) {
        // Clearing the name on failure keeps the destructor from dropping anything. Url stays
        // empty and Error holds the reason.
        name_.clear();
        return;
    }
    url_ = PgServer::Url(folder_, name_);
}

TestPgDatabase::~TestPgDatabase() {
    if (name_.isEmpty())
        return;
    QString error;
    // FORCE ends connections still open on the database so the drop does not fail on them. Any
    // error is ignored.
    Maintain(folder_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_), &error);
}
