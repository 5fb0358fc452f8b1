/*
 * Keeps the page pictures of templates in the FwPageImage table. Prepare runs once the connection
 * is open: it adds the table when it is missing and the file can be written, and records whether
 * pictures can be read (available_) and stored (writable_), with reason_ explaining any limit.
 * Read and ReadAll return nothing while pictures are unavailable. Write and Remove raise reason_
 * through CheckWritable when the database is not writable, and turn a refused statement into a
 * DatabaseError through Refused.
 */
#include "PageImages.h"

#include "Connection.h"
#include "Failure.h"
#include "Schema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The store's result code for a write to a file opened for reading only; the server's for a
// write in a read-only transaction.
constexpr int kReadOnly = 8;
const QString kReadOnlyTransaction = QStringLiteral("25006");

bool ReadOnlyError(const QSqlError& error) {
    if (error.nativeErrorCode() == kReadOnlyTransaction)
        return true;
    bool numeric = false;
    // Only the low byte is compared, so an extended code counts too: 1032 & 0xff gives 8. A code
    // that is not a number, such as the server's "25006", fails the numeric test.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    return numeric && code == kReadOnly;
}

// This order fixes the indexes FromRow reads, from 0 for PageNum to 6 for ShiftY, and the
// placeholder order in Write.
const QString kColumns = QStringLiteral(
    "\"PageNum\", \"Picture\", \"Kind\", \"SourcePage\", \"Dpi\", \"ShiftX\", \"ShiftY\"");

// A row of the columns above into a picture; false for a kind this program does not know.
bool FromRow(const QSqlQuery& q, PagePicture& picture) {
    picture.Bytes = q.value(1).toByteArray();
    // Read treats a row whose Kind this program cannot name as no picture, and ReadAll skips it.
    if (!PagePicture::KindFromName(q.value(2).toString(), picture.Type))
        return false;
    picture.SourcePage = q.value(3).toInt();
    picture.Dpi = q.value(4).toDouble();
    picture.ShiftX = q.value(5).toInt();
    picture.ShiftY = q.value(6).toInt();
    return true;
}

}  // namespace

void TfPageImages::Prepare() {
    available_ = false;
    writable_ = false;
    reason_.clear();
    const QString file = connection_.DisplayName();
    QSqlDatabase db = connection_.Database();
    const QFileInfo info(connection_.DataSource);
    // On a server only the connection's flag counts; a local file that exists but cannot be
    // written is read-only too.
    const bool readOnly =
        connection_.ReadOnly || (!connection_.OnServer() && info.exists() && !info.isWritable());
    QStringList missing;
    try {
        missing = Schema::MissingExtensions(db);
        // Tables are added only when something is missing and the file is writable; otherwise
        // missing keeps the names for the check below.
        if (!missing.isEmpty() && !readOnly) {
            Schema::CreateMissingExtensions(db);
            missing.clear();
        }
    } catch (const Failure& e) {
        // A failure while listing or adding tables leaves pictures unavailable; the reason tells a
        // read-only refusal apart from any other message.
        if (ReadOnlyError(db.lastError()) || e.Message().contains(QLatin1String("readonly"))) {
            reason_ = QStringLiteral(
                          "В базе данных %1 нет таблицы фонов страниц, а добавить ее нельзя: "
                          "файл открыт только для чтения. Фоны страниц недоступны.")
                          .arg(file);
        } else {
            reason_ = QStringLiteral(
                          "Не удалось добавить в базу данных %1 таблицу фонов страниц: %2\r"
                          "Фоны страниц недоступны.")
                          .arg(file, e.Message());
        }
        return;
    }
    // A non-empty list here means the database is read-only, so nothing was tried.
    if (!missing.isEmpty()) {
        reason_ = QStringLiteral(
                      "В базе данных %1 нет таблицы фонов страниц, а добавить ее нельзя: файл "
                      "открыт только для чтения. Фоны страниц недоступны.")
                      .arg(file);
        return;
    }
    available_ = true;
    // Pictures in a read-only database can still be shown but not stored, and reason_ then holds
    // the text CheckWritable raises.
    writable_ = !readOnly;
    if (readOnly)
        reason_ = QStringLiteral(
                      "База данных %1 открыта только для чтения: фоны страниц нельзя сохранить.")
                      .arg(file);
}

std::optional<PagePicture> TfPageImages::Read(qint64 document, int page) const {
    if (!available_)
        return std::nullopt;
    connection_.Ready();
    QSqlQuery q(connection_.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM \"FwPageImage\" WHERE \"Document_Id\" = ? AND "
                             "\"PageNum\" = ?")
                  .arg(kColumns));
    q.addBindValue(document);
    q.addBindValue(page);
    if (!q.exec())
        connection_.Fail(q.lastError());
    PagePicture picture;
    // The UNIQUE key on Document_Id and PageNum allows at most one row, so only the first row is
    // read.
    if (q.next() && FromRow(q, picture))
        return picture;
    return std::nullopt;
}

QHash<int, PagePicture> TfPageImages::ReadAll(qint64 document) const {
    QHash<int, PagePicture> all;
    if (!available_)
        return all;
    connection_.Ready();
    QSqlQuery q(connection_.Database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT %1 FROM \"FwPageImage\" WHERE \"Document_Id\" = ?").arg(kColumns));
    q.addBindValue(document);
    if (!q.exec())
        connection_.Fail(q.lastError());
    while (q.next()) {
        PagePicture picture;
        // Keyed by PageNum, column 0 of kColumns.
        if (FromRow(q, picture))
            all.insert(q.value(0).toInt(), picture);
    }
    return all;
}

void TfPageImages::CheckWritable() const {
    if (!Writable())
        throw DatabaseError(reason_);
}

void TfPageImages::Refused(const QSqlError& error) const {
    // A lost connection is handed to the connection first; only other errors get the messages
    // below.
    if (connection_.Lost(error))
        connection_.Fail(error);
    if (ReadOnlyError(error))
        throw DatabaseError(
            QStringLiteral(
                "База данных %1 открыта только для чтения: фоны страниц нельзя сохранить.")
                .arg(connection_.DisplayName()));
    throw DatabaseError(QStringLiteral("Фон страницы не сохранен: ") + error.text());
}

void TfPageImages::Write(qint64 document, int page, const PagePicture& picture) {
    CheckWritable();
    // One statement replaces the row of that page, so a failure leaves the old one.
    connection_.Ready();
    QSqlQuery q(connection_.Database());
    // Eight placeholders: Document_Id and then the seven columns of kColumns, bound in that order
    // below. The ON CONFLICT target is the table's UNIQUE pair, and it must match that pair for
    // the update branch to apply.
    q.prepare(
        QStringLiteral("INSERT INTO \"FwPageImage\" (\"Document_Id\", %1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (\"Document_Id\", \"PageNum\") DO UPDATE SET "
                       "\"Picture\" = excluded.\"Picture\", \"Kind\" = excluded.\"Kind\", "
                       "\"SourcePage\" = excluded.\"SourcePage\", \"Dpi\" = excluded.\"Dpi\", "
                       "\"ShiftX\" = excluded.\"ShiftX\", \"ShiftY\" = excluded.\"ShiftY\"")
            .arg(kColumns));
    q.addBindValue(document);
    q.addBindValue(page);
    q.addBindValue(picture.Bytes);
    q.addBindValue(PagePicture::KindName(picture.Type));
    q.addBindValue(picture.SourcePage);
    q.addBindValue(picture.Dpi);
    q.addBindValue(picture.ShiftX);
    q.addBindValue(picture.ShiftY);
    if (!q.exec())
        Refused(q.lastError());
}

void TfPageImages::Remove(qint64 document, int page) {
    CheckWritable();
    connection_.Ready();
    QSqlQuery q(connection_.Database());
    // Deleting a page that has no row affects nothing and is not an error.
    q.prepare(QStringLiteral(
        "DELETE FROM \"FwPageImage\" WHERE \"Document_Id\" = ? AND \"PageNum\" = ?"));
    q.addBindValue(document);
    q.addBindValue(page);
    if (!q.exec())
        Refused(q.lastError());
}
