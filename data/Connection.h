#pragma once

#include "Failure.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// A database the program cannot use, in one sentence for the user: the window's error box
// and the command line show the same text.
class StoreError : public DatabaseError {
public:
    enum class Reason {
        NotOurs,      // not a database, or none of the program's tables
        OldFormat,    // the old Jet 4 file format
        Damaged,      // a database whose pages do not read
        Busy,         // locked by another program for longer than the wait
        Incomplete,   // tables or columns the program uses are missing
        Unreachable,  // a database server that does not answer or refuses the connection
    };
    StoreError(Reason reason, QString message)
        : DatabaseError(std::move(message)), reason_(reason) {}
    Reason WhatFailed() const { return reason_; }

    // The sentence for a reason other than Incomplete and Unreachable; the database as the user
    // named it (a file, or a server's URL).
    static QString Text(Reason reason, const QString& database);

private:
    Reason reason_;
};

// The server's connection went away while an operation ran. The operation failed; the next one
// connects again.
class ConnectionLost : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The store's error as a failure: a StoreError where the store says that the file is no
// database, is damaged or is locked; otherwise a DatabaseError with the store's own text.
[[noreturn]] void ThrowStoreError(const QSqlError& error, const QString& file);

// One connection to the database: a SQLite file, or a PostgreSQL database on a server.
//
// A file is opened with a rollback journal and synchronous=FULL, so every committed row survives
// a crash; another program's lock is waited for a few seconds before the store gives up.
// A server is reached through libpq with the URL as given, so .pgpass, PGPASSWORD and Unix
// sockets work as they do for every PostgreSQL program. When the server's connection is lost,
// the statement that met it fails with ConnectionLost and the next operation connects again.
class TADOConnection {
public:
    TADOConnection();
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // The file, resolved against the working directory when relative, or a server's URL
    // "postgresql://user@host:port/dbname" (also "postgres://").
    QString DataSource;
    // Nothing can be written: a file opened for reading only, read-only transactions on a server.
    bool ReadOnly{false};

    static bool IsServerUrl(const QString& source);
    bool OnServer() const { return IsServerUrl(DataSource); }
    // The database as the user is shown it: a file's name, a server's URL without its password.
    static QString DisplayName(const QString& source);
    QString DisplayName() const { return DisplayName(DataSource); }

    // Raises StoreError when the database cannot serve (not one, old format, busy, no server),
    // DatabaseError with the store's message on other failures.
    void Open();
    void Close();
    bool Connected() const;
    // Before an operation: a connection the server lost is opened again.
    void Ready();

    // A statement failed: raises ConnectionLost when the server's connection has gone (the next
    // operation reconnects), else the store's error as ThrowStoreError does.
    [[noreturn]] void Fail(const QSqlError& error);
    // After a statement failed with this error: whether the server's connection has gone; if
    // so, the next operation connects again.
    bool Lost(const QSqlError& error);

    QSqlDatabase Database() const;
    // Counts the openings: a statement prepared on an earlier one is gone.
    int Generation() const { return generation_; }

private:
    QString name_;
    int generation_{0};
    bool lost_{false};
};
