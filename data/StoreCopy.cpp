/*
 * Copies the program's tables from one database into another, either a file or a server.
 * CopyDatabase opens the source read-only and checks the target. Copy verifies the four tables of
 * the source and then, in one transaction on the target, does three things: PrepareTarget creates
 * or verifies the tables, CopyRows moves the rows of each table the source has, and IdsGiven with
 * SetIdsGiven carry each Id counter over. Any failure rolls the whole target back, and a file
 * target is written under a temporary name and renamed only after the commit.
 */
#include "StoreCopy.h"

#include "Connection.h"
#include "Failure.h"
#include "Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>

namespace {

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

[[noreturn]] void Fail(TADOConnection& connection, const QSqlQuery& q) {
    connection.Fail(q.lastError());
}

// The largest Id the table has ever given: its rows' and its counter's.
qint64 IdsGiven(TADOConnection& connection, const QString& table) {
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT max(\"Id\") FROM ") + Quoted(table)))
        Fail(connection, q);
    // max over an empty table is NULL, which reads as 0.
    qint64 given = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    // The counter can be above the largest Id when the last rows were deleted: rows 1 to 5 with
    // the counter at 9 give 9.
    if (connection.OnServer()) {
        if (!q.exec(QStringLiteral("SELECT pg_get_serial_sequence('%1', 'Id')").arg(Quoted(table))))
            Fail(connection, q);
        const QString sequence = q.next() ? q.value(0).toString() : QString();
        q.finish();
        if (!sequence.isEmpty()) {
            // last_value counts only once the sequence has been used; a sequence never used gives
            // 0.
            if (!q.exec(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                                       "FROM ") +
                        sequence))
                Fail(connection, q);
            if (q.next())
                given = std::max(given, q.value(0).toLongLong());
        }
    } else {
        q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
        q.addBindValue(table);
        if (!q.exec())
            Fail(connection, q);
        if (q.next())
            given = std::max(given, q.value(0).toLongLong());
    }
    return given;
}

// The next Id the target gives is above `given`.
void SetIdsGiven(TADOConnection& connection, const QString& table, qint64 given) {
    // Nothing is done for a table that never gave an Id.
    if (given <= 0)
        return;
    QSqlQuery q(connection.Database());
    if (connection.OnServer()) {
        // After setval, the next Id the sequence gives is GIVEN plus 1.
        if (!q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'Id'), %2)")
                        .arg(Quoted(table))
                        .arg(given)))
            Fail(connection, q);
        return;
    }
    // Rows stored with their Ids have set the counter to the largest; a larger one given
    // before (its rows deleted since) is kept too.
    q.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?"));
    q.addBindValue(given);
    q.addBindValue(table);
    q.addBindValue(given);
    if (!q.exec())
        Fail(connection, q);
    // When no row changed, either the counter is already at or above GIVEN, which the insert below
    // leaves alone, or there is no counter yet, which the insert adds. Example: copying rows 1 to
    // 5 sets seq to 5; a GIVEN of 9 updates it to 9, and the next Id is 10.
    if (q.numRowsAffected() > 0)
        return;
    q.prepare(
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT "
                       "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"));
    q.addBindValue(table);
    q.addBindValue(given);
    q.addBindValue(table);
    if (!q.exec())
        Fail(connection, q);
}

// A value as the target keeps it: dates as the program writes them into a file.
QVariant ForTarget(const QVariant& value) {
    if (value.isNull())
        return QVariant();
    // Only QDateTime is converted; every other value passes unchanged.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value;
}

void CopyRows(TADOConnection& from, TADOConnection& to, const QString& table,
              const QStringList& columns) {
    QStringList names;
    for (const QString& c : columns)
        names << Quoted(c);
    QSqlQuery read(from.Database());
    read.setForwardOnly(true);
    // Rows in the order of their key, the first column.
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(names.join(QLatin1Char(',')), Quoted(table), names.first())))
        Fail(from, read);
    QSqlQuery write(to.Database());
    // Prepared once, with one positional placeholder per column, and bound again for every row.
    if (!write.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Quoted(table), names.join(QLatin1Char(',')),
                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))))
        Fail(to, write);
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i)
            write.bindValue(i, read.isNull(i) ? QVariant() : ForTarget(read.value(i)));
        // The error names the failing row by its first column, the key, and names its table.
        if (!write.exec())
            throw DatabaseError(QStringLiteral("Строка %1 таблицы «%2» не скопирована: %3")
                                    .arg(read.value(0).toString(), table,
                                         write.lastError().databaseText().trimmed()));
    }
    // Catches an error met while stepping through the source rows.
    if (read.lastError().isValid())
        Fail(from, read);
}

// Makes the target's tables ready: all there and without rows, or none there and made now.
void PrepareTarget(TADOConnection& to, const QStringList& sourceTables) {
    QSqlDatabase db = to.Database();
    const QStringList present = Schema::TableNames(db);
    const Schema::Columns all = Schema::AllColumns();
    int found = 0;
    // The first four entries of AllColumns are the four tables; the extension tables follow them.
    for (int i = 0; i < 4; ++i)
        found += present.contains(all[i].first.toLower()) ? 1 : 0;
    // There are three cases. If none of the four tables exists, the whole schema is made now. If
    // one to three exist, the target is refused. If all four exist, they are checked below for
    // columns and for being empty.
    if (found == 0) {
        Schema::CreateTables(db);
        return;
    }
    if (found < 4)
        throw DatabaseError(
            QStringLiteral("В базе данных %1 есть не все таблицы программы; копировать можно в "
                           "пустую базу данных или в базу данных без строк")
                .arg(to.DisplayName()));
    Schema::Columns used(all.begin(), all.begin() + 4);
    Schema::Check(to, used);
    QStringList missing;
    // Every table present, extension tables included, must be empty. An extension table the target
    // lacks is created only when the source has it, since only then are rows copied into it.
    for (const auto& [table, columns] : all) {
        if (!present.contains(table.toLower())) {
            if (sourceTables.contains(table.toLower()))
                missing << table;
            continue;
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + Quoted(table)))
            Fail(to, q);
        if (q.next() && q.value(0).toLongLong() > 0)
            throw DatabaseError(QStringLiteral("В базе данных %1 уже есть строки в таблице «%2»; "
                                               "копировать можно только в базу данных без строк")
                                    .arg(to.DisplayName(), table));
    }
    if (!missing.isEmpty())
        Schema::CreateExtensionTables(db, missing);
}

void Copy(TADOConnection& from, TADOConnection& to) {
    QSqlDatabase source = from.Database();
    const QStringList sourceTables = Schema::TableNames(source);
    const Schema::Columns all = Schema::AllColumns();
    // The source is checked before the target's transaction starts, so a source that is foreign or
    // incomplete changes nothing.
    Schema::Check(from, Schema::Columns(all.begin(), all.begin() + 4));
    QSqlDatabase db = to.Database();
    if (!db.transaction())
        to.Fail(db.lastError());
    try {
        PrepareTarget(to, sourceTables);
        for (const auto& [table, columns] : all) {
            // Extension tables that the source lacks are skipped.
            if (!sourceTables.contains(table.toLower()))
                continue;
            CopyRows(from, to, table, columns);
            // A table keyed by another table's Id has no counter of its own.
            if (columns.first() == QLatin1String("Id"))
                SetIdsGiven(to, table, IdsGiven(from, table));
        }
        if (!db.commit())
            to.Fail(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace

void CopyDatabase(const QString& source, const QString& target) {
    // A server URL is not checked as a file.
    if (!TADOConnection::IsServerUrl(source) && !QFileInfo::exists(source))
        throw DatabaseError(QStringLiteral("Не найден файл базы данных %1").arg(source));
    TADOConnection from;
    from.DataSource = source;
    from.ReadOnly = true;
    from.Open();

    if (TADOConnection::IsServerUrl(target)) {
        TADOConnection to;
        to.DataSource = target;
        to.Open();
        Copy(from, to);
        return;
    }
    if (QFileInfo::exists(target))
        throw DatabaseError(QStringLiteral("Файл уже существует: ") + target);
    // Written aside in the target's folder, and given its name only when complete.
    const QString folder = QFileInfo(target).absolutePath();
    // The temporary file sits in the target's folder, so the final rename stays within that
    // folder.
    QTemporaryFile aside(folder + QStringLiteral("/.quillbox-copy-XXXXXX"));
    if (!aside.open())
        throw DatabaseError(QStringLiteral("Не удалось создать файл в папке %1: %2")
                                .arg(QDir::toNativeSeparators(folder), aside.errorString()));
    aside.close();
    // QTemporaryFile creates its file readable and writable by its owner only; this also lets
    // group and others read the finished copy.
    aside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    {
        TADOConnection to;
        to.DataSource = aside.fileName();
        to.Open();
        Copy(from, to);
        // The connection is closed before the rename, so the file is complete and no longer held
        // open.
        to.Close();
    }
    // Until auto-removal is turned off, QTemporaryFile deletes the file when it goes out of scope,
    // so a failure above, including a failed rename, leaves no partial copy.
    if (!QFile::rename(aside.fileName(), target))
        throw DatabaseError(QStringLiteral("Не удалось записать файл %1").arg(target));
    aside.setAutoRemove(false);
}
