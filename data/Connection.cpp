/*
 * Keeps one named Qt SQL connection per TADOConnection, for either a SQLite file or a PostgreSQL
 * URL, and re-registers the driver when the kind of DataSource changes. Failures are turned into
 * errors for the user: SQLite result codes become StoreError reasons with a ready sentence, and
 * server errors keep the server's own text. When an error shows that the server connection has
 * gone, ConnectionLost is raised and lost_ is set, so that Ready reconnects before the next
 * operation. Generation counts successful opens, so holders of prepared statements can tell when
 * theirs are stale.
 */
#include "Connection.h"

#include <libpq-fe.h>
#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString NextConnectionName() {
    static QAtomicInt serial;
    // An atomic counter, so connections made on different threads still get distinct Qt connection
    // names.
    return QStringLiteral("quillbox-%1").arg(serial.fetchAndAddRelaxed(1));
}

// The store's primary result codes (the low byte of an extended one).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

// An old Jet file carries its signature at byte 4. Read only once the store has refused the
// file: closing a handle of a file drops this process's locks on it.
bool OldFormat(const QString& path) {
    QFile file(path);
    // Reads 19 bytes and drops the first 4, which leaves exactly the 15 bytes of the signature. A
    // shorter file yields fewer bytes and so fails the comparison.
    return file.open(QIODevice::ReadOnly) &&
           file.read(19).mid(4) == QByteArrayLiteral("Standard Jet DB");
}

// A server's message without the driver's words around it.
QString ServerText(const QSqlError& error) {
    // Prefers the database's message; when the driver gives none, the driver's full text is used.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

QString Quote(QString value) {
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: O'Hara becomes 'O\'Hara'.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The URL as libpq reads it, onto the driver: the usual parts through its setters, the rest as
// connection options. No server that fails to answer keeps the program waiting for long.
void ApplyUrl(QSqlDatabase& db, const QString& url) {
    char* message = nullptr;
    // On a parse error libpq allocates the message, which must be released with PQfreemem.
    PQconninfoOption* options = PQconninfoParse(url.toUtf8().constData(), &message);
    if (!options) {
        const QString why = message ? QString::fromUtf8(message).trimmed() : QString();
        PQfreemem(message);
        throw StoreError(StoreError::Reason::Unreachable,
                         QStringLiteral("Неверный адрес базы данных %1: %2")
                             .arg(TADOConnection::DisplayName(url), why));
    }
    QStringList rest;
    bool timeout = false;
    // The option array ends at an entry with a null keyword; entries with no value were not in the
    // URL and are skipped.
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else if (key == QLatin1String("password"))
            db.setPassword(value);
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else {
            // The driver splits its options at ";".
            if (value.contains(QLatin1Char(';'))) {
                // The array is freed before the throw, since nothing else would free it.
                PQconninfoFree(options);
                throw StoreError(StoreError::Reason::Unreachable,
                                 QStringLiteral("Неверный адрес базы данных %1: знак \";\" в "
                                                "значении параметра %2")
                                     .arg(TADOConnection::DisplayName(url), key));
            }
            rest << key + QLatin1Char('=') + Quote(value);
            // Records whether the URL already set connect_timeout, so the default below does not
            // override it.
            timeout = timeout || key == QLatin1String("connect_timeout");
        }
    }
    PQconninfoFree(options);
    if (!timeout)
        rest << QStringLiteral("connect_timeout=10");
    db.setConnectOptions(rest.join(QLatin1Char(';')));
}

}  // namespace

// Incomplete, and any value outside the switch, falls through to the sentence about missing
// tables.
QString StoreError::Text(Reason reason, const QString& database) {
    const QString name = TADOConnection::DisplayName(database);
    switch (reason) {
        case Reason::NotOurs:
            return QStringLiteral("Файл %1 не является базой данных этой программы").arg(name);
        case Reason::OldFormat:
            return QStringLiteral(
                       "Файл %1 сохранен в старом формате (Jet 4) и не может быть прочитан")
                .arg(name);
        case Reason::Damaged:
            return QStringLiteral("База данных %1 повреждена и не может быть прочитана").arg(name);
        case Reason::Busy:
            return QStringLiteral(
                       "База данных %1 занята другой программой; повторите попытку позже")
                .arg(name);
        case Reason::Unreachable:
            return QStringLiteral("Не удалось подключиться к базе данных %1").arg(name);
        case Reason::Incomplete:
            break;
    }
    return QStringLiteral("В базе данных %1 нет нужных программе таблиц").arg(name);
}

void ThrowStoreError(const QSqlError& error, const QString& file) {
    // Server errors carry no SQLite code, so they pass on the server's text unchanged.
    if (TADOConnection::IsServerUrl(file))
        throw DatabaseError(ServerText(error));
    bool numeric = false;
    // Keeps the primary code from an extended one. For example, extended code 261 masked to 0xff
    // gives 5, which is reported as Busy. A non-numeric code skips the switch.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric) {
        switch (code) {
            case kNotADatabase:
                // The file header is read only here, after the store has refused the file.
                if (OldFormat(file))
                    throw StoreError(StoreError::Reason::OldFormat,
                                     StoreError::Text(StoreError::Reason::OldFormat, file));
                throw StoreError(StoreError::Reason::NotOurs,
                                 StoreError::Text(StoreError::Reason::NotOurs, file));
            case kCorrupt:
                throw StoreError(StoreError::Reason::Damaged,
                                 StoreError::Text(StoreError::Reason::Damaged, file));
            case kBusy:
            case kLocked:
                throw StoreError(StoreError::Reason::Busy,
                                 StoreError::Text(StoreError::Reason::Busy, file));
            default:
                break;
        }
    }
    // Any other code, or none, keeps the store's text as a plain DatabaseError.
    throw DatabaseError(error.text());
}

TADOConnection::TADOConnection() : name_(NextConnectionName()) {
    // Registers a SQLite connection under a unique name at once, so Database() is valid before the
    // first Open.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

TADOConnection::~TADOConnection() {
    // Closed before its name is unregistered.
    Close();
    QSqlDatabase::removeDatabase(name_);
}

bool TADOConnection::IsServerUrl(const QString& source) {
    return source.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           source.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString TADOConnection::DisplayName(const QString& source) {
    // A file is shown by its name only, without its folder.
    if (!IsServerUrl(source))
        return QFileInfo(source).fileName();
    // user:password@ and ?password=... are left out.
    static const QRegularExpression userPassword(QStringLiteral("^([a-z]+://[^:@/?]*):[^@/?]*@"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*&?"));
    QString shown = source;
    shown.replace(userPassword, QStringLiteral("\\1@"));
    shown.replace(parameter, QStringLiteral("\\1"));
    // A removed trailing password leaves a dangling "?" or "&", which is cut off.
    if (shown.endsWith(QLatin1Char('?')) || shown.endsWith(QLatin1Char('&')))
        shown.chop(1);
    return shown;
}

void TADOConnection::Open() {
    // An open connection is left as it is; Ready closes it first when it has to reconnect.
    if (Connected())
        return;
    const QString driver = OnServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    // The registration is swapped only when the DataSource changed between a file and a server.
    if (Database().driverName() != driver) {
        QSqlDatabase::removeDatabase(name_);
        QSqlDatabase::addDatabase(driver, name_);
    }
    QSqlDatabase db = Database();
    if (OnServer()) {
        // The connection is invalid when Qt could not load its PostgreSQL driver.
        if (!db.isValid())
            throw StoreError(StoreError::Reason::Unreachable,
                             StoreError::Text(StoreError::Reason::Unreachable, DataSource) +
                                 QStringLiteral(": нет модуля PostgreSQL для Qt (пакет "
                                                "libqt6sql6-psql)"));
        ApplyUrl(db, DataSource);
        if (!db.open())
            throw StoreError(StoreError::Reason::Unreachable,
                             StoreError::Text(StoreError::Reason::Unreachable, DataSource) +
                                 QStringLiteral(": ") + ServerText(db.lastError()));
        if (ReadOnly) {
            QSqlQuery q(db);
            // Makes every transaction of the session read-only, so writes are refused by the
            // server itself.
            if (!q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"))) {
                const QSqlError error = q.lastError();
                // The query is finished before the close, so no active statement remains on the
                // connection.
                q.finish();
                db.close();
                ThrowStoreError(error, DataSource);
            }
        }
        // Only a server connection can be lost, so only this path clears the flag.
        lost_ = false;
        ++generation_;
        return;
    }
    db.setDatabaseName(DataSource);
    // SQLite waits up to 5000 ms for another program's lock before it reports busy.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        ThrowStoreError(db.lastError(), DataSource);
    QSqlQuery q(db);
    // The first statement reads the file's header, so a file that is no database, or one
    // locked by another program, fails here.
    for (const char* pragma :
         {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"}) {
        if (!q.exec(QLatin1String(pragma))) {
            const QSqlError error = q.lastError();
            q.finish();
            db.close();
            ThrowStoreError(error, DataSource);
        }
    }
    // Bumped on each successful open, so statements prepared on an earlier opening can be
    // recognised.
    ++generation_;
}

void TADOConnection::Close() {
    QSqlDatabase db = Database();
    if (db.isOpen())
        db.close();
}

bool TADOConnection::Connected() const {
    return Database().isOpen();
}

void TADOConnection::Ready() {
    // Reconnects only after Lost has flagged the connection. Close comes first because Open
    // returns early while Qt still reports the connection open.
    if (!lost_)
        return;
    Close();
    Open();
}

bool TADOConnection::Lost(const QSqlError& error) {
    // A file connection never counts as lost.
    if (!OnServer())
        return false;
    // The server's own word: a connection exception (class 08), or the server shutting the
    // session down (57P01 to 57P03). The client may not have noticed yet.
    const QString state = error.nativeErrorCode();
    QSqlDatabase db = Database();
    bool gone = !db.isOpen() || state.startsWith(QLatin1String("08")) ||
                state == QLatin1String("57P01") || state == QLatin1String("57P02") ||
                state == QLatin1String("57P03");
    if (!gone) {
        // The driver's handle is checked for libpq's connection type, under either spelling of its
        // name, before the pointer is read. libpq then reports whether the link is still up, which
        // catches a drop the error code did not name.
        const QVariant handle = db.driver()->handle();
        PGconn* const* connection = static_cast<PGconn* const*>(handle.constData());
        gone = handle.isValid() &&
               (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
                qstrcmp(handle.typeName(), "pg_conn*") == 0) &&
               connection && (!*connection || PQstatus(*connection) != CONNECTION_OK);
    }
    if (gone)
        lost_ = true;
    return gone;
}

void TADOConnection::Fail(const QSqlError& error) {
    if (Lost(error)) {
        // Only the first line of the server's message is used, with its spacing collapsed, shown
        // in parentheses after the database name.
        const QString why = ServerText(error).section(QLatin1Char('\n'), 0, 0).simplified();
        throw ConnectionLost(
            QStringLiteral("Связь с сервером базы данных %1 потеряна%2.\rДействие не выполнено; "
                           "несохраненные изменения остались в окне. Следующее действие "
                           "подключится к серверу снова.")
                .arg(DisplayName(), why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    }
    ThrowStoreError(error, DataSource);
}

QSqlDatabase TADOConnection::Database() const {
    // Looks up the registration without opening it.
    return QSqlDatabase::database(name_, false);
}
