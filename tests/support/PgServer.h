#pragma once

#include <QString>
#include <QStringList>

// A private PostgreSQL server for tests and benchmarks: `initdb` into a temporary folder, the
// server listening on a Unix socket in that folder only (no TCP), trust authentication for the
// superuser "quillbox", no fsync (nothing is kept beyond the run).
//
// PostgreSQL refuses to run as root. When this process is root (CI runs as root), initdb and
// pg_ctl run as the system user "postgres" through `runuser -u postgres --`, and the folder is
// handed to that user first; root still reaches the socket. An ordinary user runs them as
// itself. The server's programs are found in /usr/lib/postgresql/<version>/bin (Debian), else
// on PATH.
class PgServer {
public:
    PgServer() = default;
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Starts a server in a new folder under the system's temporary folder. False, with Error()
    // saying why, when it cannot start.
    bool Start();
    // Stops it and removes its folder; nothing when it does not run. The destructor stops it
    // too, unless Detach was called.
    void Stop();
    // Leaves the server running when this object goes: another process stops it (StopIn).
    void Detach() { detached_ = true; }
    // Stops the server whose folder is this one.
    static bool StopIn(const QString& folder, QString* error = nullptr);

    bool Running() const { return !folder_.isEmpty(); }
    const QString& Error() const { return error_; }
    // The folder holding the data, the log and the socket.
    const QString& Folder() const { return folder_; }

    // A database URL on this server in libpq's syntax: the socket's folder as the host.
    static QString Url(const QString& folder, const QString& database);

private:
    QString folder_;
    QString error_;
    bool detached_{false};
};

// The server for the tests of this process: the one the test run started (its folder in the
// state file, see tests/pgserver), or else one of its own, started once and stopped when the
// process ends. Empty, with the reason in *why, when none can run.
QString TestPgFolder(QString* why);

// A fresh, empty database on the tests' server, dropped when this object goes.
class TestPgDatabase {
public:
    // Empty Url(), with the reason in Error(), when the server cannot run.
    TestPgDatabase();
    ~TestPgDatabase();
    TestPgDatabase(const TestPgDatabase&) = delete;
    TestPgDatabase& operator=(const TestPgDatabase&) = delete;

    const QString& Url() const { return url_; }
    const QString& Error() const { return error_; }

private:
    QString folder_;
    QString name_;
    QString url_;
    QString error_;
};
