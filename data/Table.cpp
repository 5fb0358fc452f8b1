/*
 * Keeps one table's view in memory and edits it row by row over a Qt SQL connection. Open and the
 * re-reads go through ReadView and Fetch, which select the data columns, filter on the master's
 * current key and put the rows in the IndexFieldNames order, with Russian text order applied in
 * memory. The cursor moves over rows_, and each move or re-read is passed on to detail tables by
 * direct calls. Edit and Append fill buffer_, SetFieldValue marks assigned_ columns, and Post
 * writes only those columns through cached prepared statements.
 */
#include "Table.h"

#include "Connection.h"
#include "DataSource.h"
#include "Failure.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Wraps a name in double quotes so that SQL reads it as an identifier, keeping its case and
// letting a reserved word serve as a name.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A column named with its table: the store never reads that as a text, even when the column
// is missing.
QString Qualified(const QString& table, const QString& column) {
    return Quoted(table) + QLatin1Char('.') + Quoted(column);
}

// Turns an edit-buffer value into what is bound to a write. A Boolean becomes 1 or 0, a date-time
// becomes the text "yyyy-MM-dd HH:mm:ss", and a null stays null for every type; other values pass
// unchanged.
QVariant ToStore(const TField& field, const QVariant& value) {
    if (value.isNull())
        return QVariant();
    switch (field.DataType()) {
        case TFieldType::Boolean:
            return QVariant(value.toBool() ? 1 : 0);
        case TFieldType::DateTime:
            return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        default:
            return value;
    }
}

// Text in the Russian order: "Ё" with "Е", case ignored first, then with it; equal only when
// the same to the letter. Applied here on both stores: a server's order depends on the locale
// and ICU support its database was made with, and row numbers must mean the same rows.
int CompareText(const QString& a, const QString& b) {
    static const QCollator caseless = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    static const QCollator cased = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    // A caseless tie such as "ель" against "Ель" goes to the cased collator. If that still finds
    // them equal, QString::compare on the code units decides, so 0 comes back only for identical
    // strings.
    int c = caseless.compare(a, b);
    if (c == 0)
        c = cased.compare(a, b);
    return c != 0 ? c : a.compare(b);
}

// Null first.
int Compare(const TField& field, const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull()) == 0 ? 0 : (a.isNull() ? -1 : 1);
    switch (field.DataType()) {
        case TFieldType::String:
            return CompareText(a.toString(), b.toString());
        case TFieldType::DateTime: {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        default: {
            // Every type other than text and date-time, integers and Booleans among them, is
            // compared as a 64-bit integer.
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    }
}

bool SameKey(const QVariant& a, const QVariant& b) {
    // Two nulls are the same key. A null and a value never are. Otherwise both are compared as
    // 64-bit integers, so 5 and the text "5" match.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toLongLong() == b.toLongLong();
}

[[noreturn]] void Fail(const QSqlQuery& q, TADOConnection& connection) {
    // The connection's Fail must not return, because this function is declared noreturn.
    connection.Fail(q.lastError());
}

// A value the store refused by one of its named checks, in the user's words; empty for any
// other failure.
QString RefusalText(const QSqlError& error, const TADOTable& table) {
    // SQLite: 'CHECK constraint failed: NAME'; PostgreSQL: 'violates check constraint "NAME"'.
    static const QRegularExpression check(
        QStringLiteral("(?:CHECK constraint failed: |violates check constraint \")(\\w+) (longer "
                       "than (\\d+) characters|out of range -32768\\.\\.32767|out of range for a "
                       "32-bit integer|is not Yes/No)"));
    // Example: "CHECK constraint failed: Name longer than 50 characters" captures "Name", "longer
    // than 50 characters" and "50", giving the length message with 50. A message that matches
    // neither form, such as a foreign key failure, gives an empty text.
    const QRegularExpressionMatch m = check.match(error.databaseText());
    if (!m.hasMatch())
        return QString();
    // The check's name is looked up as a field name, ignoring case. When no field has that name,
    // the raw name appears in the message.
    const TField* field = table.FindField(m.captured(1));
    const QString label = field ? field->DisplayLabel() : m.captured(1);
    const QString rule = m.captured(2);
    if (!m.captured(3).isEmpty())
        return QStringLiteral("В поле \"%1\" можно ввести не более %2 символов")
            .arg(label, m.captured(3));
    if (rule.startsWith(QLatin1String("is not")))
        return QStringLiteral("В поле \"%1\" допустимы только значения \"Да\" и \"Нет\"")
            .arg(label);
    // Only the two integer ranges remain. The rule that mentions 32768 is the 16-bit range; any
    // other is the 32-bit range.
    const bool small = rule.contains(QLatin1String("32768"));
    return QStringLiteral("В поле \"%1\" можно ввести целое число от %2 до %3")
        .arg(label, small ? QStringLiteral("-32768") : QStringLiteral("-2147483648"),
             small ? QStringLiteral("32767") : QStringLiteral("2147483647"));
}

[[noreturn]] void FailWrite(const QSqlQuery& q, const TADOTable& table,
                            TADOConnection& connection) {
    // This is tested first, so a lost connection goes to the connection's own handling and is
    // never read as a refused value.
    if (connection.Lost(q.lastError()))
        connection.Fail(q.lastError());
    const QString refusal = RefusalText(q.lastError(), table);
    if (refusal.isEmpty())
        Fail(q, connection);
    // A recognized refusal raises a DatabaseError whose text is only the user's message.
    throw DatabaseError(refusal);
}

}  // namespace

TADOTable::TADOTable(TADOConnection& connection, QString tableName, QObject* parent)
    : QObject(parent), connection_(connection), tableName_(std::move(tableName)) {}

TADOTable::~TADOTable() {
    // Leaves its master and clears each detail's master pointers, so no table keeps a pointer to
    // this one after it is destroyed.
    SetMasterSource(nullptr);
    for (TADOTable* detail : details_) {
        detail->masterSource_ = nullptr;
        detail->master_ = nullptr;
    }
}

TField& TADOTable::AddField(const QString& name, TFieldKind kind, TFieldType type, int size) {
    // Data fields and calculated fields are numbered separately from 0, and index_ is the slot in
    // a Row or in calcBuffer_; lookup fields get no number here. Example: adding Id (data), Name
    // (data) and Total (calculated) gives indexes 0, 1 and 0.
    auto field = std::make_unique<TField>(*this, name, kind, type, size);
    if (kind == TFieldKind::Data)
        field->index_ = dataFieldCount_++;
    else if (kind == TFieldKind::Calculated)
        field->index_ = calcFieldCount_++;
    fields_.push_back(std::move(field));
    return *fields_.back();
}

TField* TADOTable::FindField(const QString& name) const {
    // Names are compared ignoring case, and the first field added under a name wins.
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TADOTable::FieldByName(const QString& name) const {
    if (TField* f = FindField(name))
        return *f;
    throw DatabaseError(QStringLiteral("%1: поле «%2» не найдено").arg(tableName_, name));
}

void TADOTable::SetMasterSource(TDataSource* master) {
    // The table leaves its old master's list first, so it is never registered with two masters. A
    // null master only detaches it.
    if (master_)
        std::erase(master_->details_, this);
    masterSource_ = master;
    master_ = master ? &master->DataSet() : nullptr;
    if (master_)
        master_->details_.push_back(this);
}

// Details follow by direct calls, so a failure of theirs reaches whoever moved the master.
void TADOTable::Changed() {
    emit DataSetChanged();
    // The loop runs over a copy of details_, so a detail that attaches or detaches while it
    // re-reads does not disturb it. A detail that throws stops the loop, and the details after it
    // are not re-read.
    for (TADOTable* detail : std::vector<TADOTable*>(details_))
        detail->MasterChanged();
}

void TADOTable::Scrolled() {
    // Only the controls' notice is held back while controls are disabled; detail tables still
    // re-read on every move.
    if (controlsDisabled_ > 0)
        scrolledWhileDisabled_ = true;
    else
        emit DataSetScrolled();
    for (TADOTable* detail : std::vector<TADOTable*>(details_))
        detail->MasterChanged();
}

void TADOTable::DisableControls() {
    ++controlsDisabled_;
}

void TADOTable::EnableControls() {
    // A call made when the count is already zero does nothing. Nested pairs signal only when the
    // outermost pair ends, and only if a move happened meanwhile. Example: Disable, Disable, Next,
    // Enable (count 1, silent), Enable (count 0) emits DataSetScrolled once.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0 || !scrolledWhileDisabled_)
        return;
    scrolledWhileDisabled_ = false;
    emit DataSetScrolled();
}

// ---- reading -------------------------------------------------------------------------------

void TADOTable::Open() {
    if (Active())
        return;
    if (!connection_.Connected())
        connection_.Open();
    if (master_)
        linkKey_ = MasterKey();
    ReadView();
    // The state becomes browse only after the read has succeeded, so a failed Open leaves the
    // table inactive.
    SetState(TDataSetState::dsBrowse);
    Changed();
}

void TADOTable::Close() {
    if (!Active())
        return;
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    SetState(TDataSetState::dsInactive);
    Changed();
}

QVariant TADOTable::MasterKey() const {
    if (!master_ || !master_->Active() || master_->cur_ < 0)
        return QVariant();
    return master_->FieldByName(MasterFields).Value();
}

QVector<TADOTable::Row> TADOTable::Fetch() const {
    connection_.Ready();
    QVector<Row> rows;
    // The sort columns; with a master, the first entry is also the filter column in the WHERE
    // clause.
    const QStringList sort = IndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList columns;
    QVector<const TField*> data;
    for (const auto& f : fields_)
        if (f->FieldKind() == TFieldKind::Data) {
            // Columns are selected in the order of the data fields, so result column i fills slot
            // i of the Row, which is that field's index_.
            columns << Qualified(tableName_, f->FieldName());
            data << f.get();
        }
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), Quoted(tableName_));
    if (master_)
        sql += QStringLiteral(" WHERE %1 = ?").arg(Qualified(tableName_, sort.value(0)));
    // The database's order of the sort keys, then Id, is already the table's order for
    // numbers and mostly for text; SortRows only checks it then.
    QStringList order;
    // ORDER BY takes sort keys only up to the first one that is unknown or not stored. Example:
    // "Document_Id;Title;PageNum" with Title a lookup field orders by Document_Id and then Id, and
    // SortRows does the rest.
    for (const QString& key : sort) {
        const TField* field = FindField(key);
        if (!field || field->FieldKind() != TFieldKind::Data)
            break;
        order << Qualified(tableName_, field->FieldName());
    }
    if (FindField(QStringLiteral("Id")))
        order << Qualified(tableName_, QStringLiteral("Id"));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    QSqlQuery& q = Statement(sql);
    if (master_)
        q.bindValue(0, linkKey_);  // without a master row: null, which matches nothing
    if (!q.exec())
        Fail(q, connection_);
    while (q.next()) {
        Row row(dataFieldCount_);
        for (int i = 0; i < data.size(); ++i)
            row[i] = q.isNull(i) ? QVariant() : data[i]->Normalize(q.value(i));
        rows.append(std::move(row));
    }
    // next() also returns false when it stops on an error; lastError tells that apart from the end
    // of the rows.
    if (q.lastError().isValid())
        Fail(q, connection_);
    q.finish();  // no read stays open on the file
    SortRows(rows);
    return rows;
}

void TADOTable::SortRows(QVector<Row>& rows) const {
    QVector<const TField*> keys;
    for (const QString& name : IndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys << &FieldByName(name);
    if (keys.isEmpty())
        return;
    // Equal keys keep the order of Id, which is unique: the order is total, and rows already
    // in it need no sorting.
    if (const TField* id = FindField(QStringLiteral("Id")))
        keys << id;
    const auto before = [&](const Row& a, const Row& b) {
        for (const TField* f : keys) {
            // Compare puts nulls first, so a row with an empty key comes before rows that have a
            // value there.
            const int c = Compare(*f, a[f->index_], b[f->index_]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // The check costs one pass over the rows; the full sort runs only when the database's order
    // differs from this comparison.
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::sort(rows.begin(), rows.end(), before);
}

void TADOTable::ReadView() {
    // Rows are fetched into a local first, so when Fetch throws, rows_, cur_ and stale_ keep their
    // earlier values.
    QVector<Row> rows = Fetch();
    stale_ = false;
    rows_ = std::move(rows);
    // The cursor goes to the first row; an empty view gives -1 with both Bof and Eof set.
    cur_ = rows_.isEmpty() ? -1 : 0;
    eof_ = bof_ = rows_.isEmpty();
}

void TADOTable::Requery() {
    CheckActive();
    // A pending edit is posted or dropped before the rows are replaced.
    CheckBrowseMode();
    try {
        ReadView();
    } catch (const ConnectionLost&) {
        throw;  // the rows stay as they were read; the next re-read connects again
    } catch (...) {
        // Any failure other than a lost connection closes the table before the error is passed on.
        Close();
        throw;
    }
    Changed();
}

void TADOTable::MasterChanged() {
    if (!Active())
        return;
    // A pending edit in this detail is posted or dropped before its rows belong to another master
    // row.
    CheckBrowseMode();
    const QVariant key = MasterKey();
    // With the same key and a good last read, the rows stay as they are, with no re-read and no
    // signals.
    if (SameKey(key, linkKey_) && !stale_)
        return;
    // The new key is stored before the read, so after a lost connection stale_ forces a re-read
    // with this key on the next move.
    linkKey_ = key;
    try {
        ReadView();
    } catch (const ConnectionLost&) {
        // Rows of another master are not shown: the view stays empty until the master's next
        // move reads it again.
        rows_.clear();
        cur_ = -1;
        eof_ = bof_ = true;
        stale_ = true;
        emit DataSetChanged();
        throw;
    } catch (...) {
        Close();
        throw;
    }
    Changed();
}

QSqlQuery& TADOTable::Statement(const QString& sql) const {
    // Queries prepared on an earlier opening of the connection are dropped, and each text is
    // prepared again on the current one.
    if (statementsOf_ != connection_.Generation()) {
        statements_.clear();
        statementsOf_ = connection_.Generation();
    }
    const auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    QSqlQuery q(connection_.Database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        Fail(q, connection_);
    // Entries are keyed by the SQL text. The reference stays valid until the cache is cleared on
    // the next change of generation, because map nodes do not move.
    return statements_.emplace(sql, std::move(q)).first->second;
}

// ---- moving --------------------------------------------------------------------------------

void TADOTable::CheckActive() const {
    if (!Active())
        throw DatabaseError(
            QStringLiteral("%1: таблица закрыта, действие невозможно").arg(tableName_));
}

void TADOTable::First() {
    CheckActive();
    CheckBrowseMode();
    const int before = cur_;
    cur_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    // First sets Bof even when the cursor stays put; Scrolled runs only if the row really changed.
    if (cur_ != before)
        Scrolled();
}

void TADOTable::Last() {
    CheckActive();
    CheckBrowseMode();
    const int before = cur_;
    // On an empty view this gives -1.
    cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.isEmpty();
    if (cur_ != before)
        Scrolled();
}

void TADOTable::Next() {
    CheckActive();
    CheckBrowseMode();
    // At the last row the cursor stays, only Eof is set, and no Scrolled is sent.
    if (cur_ + 1 < rows_.size()) {
        ++cur_;
        eof_ = bof_ = false;
        Scrolled();
    } else {
        eof_ = true;
    }
}

void TADOTable::Prior() {
    CheckActive();
    CheckBrowseMode();
    // At the first row or on an empty view, the cursor stays and only Bof is set.
    if (cur_ > 0) {
        --cur_;
        eof_ = bof_ = false;
        Scrolled();
    } else {
        bof_ = true;
    }
}

int TADOTable::RecordCount() const {
    // The placeholder row of an insert is not counted here, although RowCount includes it.
    return static_cast<int>(rows_.size()) - (state_ == TDataSetState::dsInsert ? 1 : 0);
}

int TADOTable::RecNo() const {
    if (state_ == TDataSetState::dsInsert || cur_ < 0)
        return -1;
    // The position is 1-based; during an insert, or with no current row, it is -1.
    return cur_ + 1;
}

void TADOTable::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    if (rows_.isEmpty())
        return;
    // Example: with 10 rows, SetRecNo(15) goes to index 9 (record 10), and SetRecNo(0) goes to
    // index 0.
    const int target = std::clamp(recNo, 1, static_cast<int>(rows_.size())) - 1;
    eof_ = bof_ = false;
    if (target != cur_) {
        cur_ = target;
        Scrolled();
    }
}

bool TADOTable::LocateRow(const QString& columns, const QVariantList& values) {
    CheckActive();
    CheckBrowseMode();
    QVector<const TField*> keys;
    for (const QString& name : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys << &FieldByName(name);
    // Each name must be a field, and there must be exactly one value for each name.
    if (keys.size() != values.size())
        throw DatabaseError(QStringLiteral("%1: %2 columns, %3 values")
                                .arg(tableName_)
                                .arg(keys.size())
                                .arg(values.size()));
    QVector<QVariant> wanted;
    for (int k = 0; k < keys.size(); ++k)
        wanted << keys[k]->Normalize(values[k]);
    for (int i = 0; i < rows_.size(); ++i) {
        bool match = true;
        for (int k = 0; k < keys.size() && match; ++k) {
            const QVariant have = FieldValue(*keys[k], i);
            // A null on either side never matches, so locating a null finds nothing. Text must
            // also be equal character for character.
            match = !have.isNull() && !wanted[k].isNull() &&
                    Compare(*keys[k], have, wanted[k]) == 0 &&
                    (keys[k]->DataType() != TFieldType::String ||
                     have.toString() == wanted[k].toString());
        }
        if (match) {
            eof_ = bof_ = false;
            if (i != cur_) {
                cur_ = i;
                Scrolled();
            }
            return true;
        }
    }
    return false;
}

bool TADOTable::LocateKey(const QVariant& key) {
    // A null key returns false at once, before the active and browse-mode checks.
    if (key.isNull())
        return false;
    return LocateRow(QStringLiteral("Id"), {key});
}

// ---- editing -------------------------------------------------------------------------------

void TADOTable::SetState(TDataSetState state) {
    // Only a real change of state is signalled.
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged();
}

void TADOTable::CheckBrowseMode() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    // UpdateData first lets controls push pending input into the buffer, which can set modified_
    // before the choice between Post and Cancel.
    emit UpdateData();
    if (modified_)
        Post();
    else
        Cancel();
}

void TADOTable::InsertRow() {
    // Remembered so that Cancel can return the cursor to where it was.
    rowBeforeInsert_ = cur_;
    // The placeholder row at the end lets a grid show the new row; its values stay in buffer_
    // until Post copies them into it.
    rows_.append(Row(dataFieldCount_));
    cur_ = static_cast<int>(rows_.size()) - 1;
    buffer_ = Row(dataFieldCount_);
    assigned_ = QVector<bool>(dataFieldCount_, false);
    if (master_) {
        // The new row belongs to the master's current row; that alone does not modify it.
        const TField& link = FieldByName(IndexFieldNames.section(QLatin1Char(';'), 0, 0));
        // The link column takes the master's current key and is marked assigned, so the insert
        // writes it. modified_ stays false, so CheckBrowseMode cancels a new row nobody touched.
        buffer_[link.index_] = link.Normalize(MasterKey());
        assigned_[link.index_] = true;
    }
    modified_ = false;
    eof_ = bof_ = false;
    SetState(TDataSetState::dsInsert);
    Changed();
}

void TADOTable::Append() {
    CheckActive();
    CheckBrowseMode();
    InsertRow();
}

void TADOTable::Edit() {
    CheckActive();
    // When already editing or inserting, nothing happens and the buffer is kept.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    // Edit on an empty view starts an insert instead.
    if (rows_.isEmpty()) {
        InsertRow();
        return;
    }
    // The buffer starts as a copy of the stored row, and assigned_ is cleared, so an update writes
    // only the fields set after this.
    buffer_ = rows_[cur_];
    assigned_ = QVector<bool>(dataFieldCount_, false);
    modified_ = false;
    SetState(TDataSetState::dsEdit);
}

void TADOTable::StoreRow() {
    connection_.Ready();
    QStringList columns;
    QVariantList values;
    const TField* key = nullptr;
    for (const auto& f : fields_) {
        if (f->FieldKind() != TFieldKind::Data)
            continue;
        // The AutoInc column is never written. It supplies the key bound in the UPDATE's WHERE
        // clause, and it receives lastInsertId after an insert.
        if (f->DataType() == TFieldType::AutoInc) {
            key = f.get();
            continue;
        }
        // Unassigned fields are left out: an insert lets the store fill its defaults, and an
        // update leaves them as stored.
        if (!assigned_[f->index_])
            continue;
        columns << Quoted(f->FieldName());
        values << ToStore(*f, buffer_[f->index_]);
    }
    if (state_ == TDataSetState::dsInsert) {
        // Each distinct set of assigned columns gives a different text and so its own cached
        // statement. Example: setting only Name gives INSERT INTO "T" ("Name") VALUES (?).
        QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(tableName_))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Quoted(tableName_), columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        QSqlQuery& q = Statement(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            FailWrite(q, *this, connection_);
        if (key)
            buffer_[key->index_] = QVariant(q.lastInsertId().toLongLong());
        q.finish();
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        QSqlQuery& q = Statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                     .arg(Quoted(tableName_), sets.join(QLatin1Char(',')),
                                          Qualified(tableName_, QStringLiteral("Id"))));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        // The Id is bound after the SET values, at position values.size(). Example: with two
        // columns set, the Id is parameter 2.
        q.bindValue(values.size(), key ? buffer_[key->index_] : QVariant());
        if (!q.exec())
            FailWrite(q, *this, connection_);
        // The count is read before finish() releases the query.
        const int stored = q.numRowsAffected();
        q.finish();
        // The row is gone: deleted by another workstation since it was read.
        if (stored == 0)
            throw DatabaseError(
                QStringLiteral("Запись не сохранена: ее уже нет в базе данных "
                               "(ее удалили на другом рабочем месте)"));
    }
}

void TADOTable::Post() {
    CheckActive();
    // UpdateData comes before the state check, so controls can still move typed input into the
    // buffer.
    emit UpdateData();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw DatabaseError(
            QStringLiteral("%1: таблица не в режиме правки или добавления").arg(tableName_));
    // StoreRow throws before any state change, so after a failure the table stays in edit or
    // insert with the buffer intact for a retry or Cancel.
    StoreRow();
    const TField* keyField = FindField(QStringLiteral("Id"));
    const QVariant key = keyField ? buffer_[keyField->index_] : QVariant();
    rows_[cur_] = buffer_;
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    Changed();
    // The after-post step runs last, once the row is stored, browse state is restored and Changed
    // has been sent.
    DoAfterPost(key);
}

void TADOTable::DoAfterPost(const QVariant&) {
    // The base step ignores the key and only calls AfterPost when one is set.
    if (AfterPost)
        AfterPost(*this);
}

void TADOTable::Cancel() {
    if (state_ == TDataSetState::dsInsert) {
        // The placeholder of an insert is always the last row.
        rows_.removeLast();
        // Example: with the cursor on index 2 of 5 rows, Append adds a sixth row and Cancel
        // removes it and returns to index 2. If the view was empty before the insert, it becomes
        // -1 again.
        cur_ = rows_.isEmpty()
                   ? -1
                   : std::clamp(rowBeforeInsert_, 0, static_cast<int>(rows_.size()) - 1);
        eof_ = bof_ = rows_.isEmpty();
        modified_ = false;
        SetState(TDataSetState::dsBrowse);
        Changed();
    } else if (state_ == TDataSetState::dsEdit) {
        modified_ = false;
        SetState(TDataSetState::dsBrowse);
        // A null field tells controls that every value goes back to the stored row.
        emit RecordChanged(nullptr);
    }
}

void TADOTable::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (rows_.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A pending edit of the current row is discarded, not posted, before the row is deleted.
    Cancel();
    // Without an Id field, FieldByName raises before any statement runs.
    const TField& keyField = FieldByName(QStringLiteral("Id"));
    connection_.Ready();
    QSqlQuery& q =
        Statement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(Quoted(tableName_), Qualified(tableName_, QStringLiteral("Id"))));
    // The row is deleted by the Id of the stored row, not by the buffer's value.
    q.bindValue(0, rows_[cur_][keyField.index_]);
    if (!q.exec())
        Fail(q, connection_);
    q.finish();
    // The local row is removed only after the store's delete has succeeded.
    rows_.remove(cur_);
    if (rows_.isEmpty()) {
        cur_ = -1;
        eof_ = bof_ = true;
    } else {
        // Deleting the last row moves the cursor to the new last row; otherwise the same index now
        // shows the next row.
        cur_ = std::min(cur_, static_cast<int>(rows_.size()) - 1);
        eof_ = bof_ = false;
    }
    Changed();
}

// ---- field values --------------------------------------------------------------------------

QVariant TADOTable::FieldValue(const TField& field, int row) const {
    // A row out of range, including -1, reads as null.
    if (row < 0 || row >= rows_.size())
        return QVariant();
    switch (field.FieldKind()) {
        case TFieldKind::Data:
            // While the current row is being edited, its data values come from the buffer, so
            // controls see values not yet posted.
            if (row == cur_ &&
                (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert))
                return buffer_[field.index_];
            return rows_[row][field.index_];
        case TFieldKind::Lookup:
            return LookupValue(field, row);
        case TFieldKind::Calculated:
            // Inside an OnCalcFields run for this row, values come from the buffer being filled;
            // otherwise the whole calculation runs again for this one field.
            return calcRow_ == row ? calcBuffer_[field.index_] : CalculatedValue(field, row);
    }
    return QVariant();
}

QVariant TADOTable::LookupValue(const TField& field, int row) const {
    const TADOTable* other = field.LookupDataSet;
    // A lookup field with no lookup table reads as null.
    if (!other)
        return QVariant();
    const QVariant key = FieldByName(field.KeyFields).ValueAt(row);
    if (key.isNull())
        return QVariant();
    const TField& otherKey = other->FieldByName(field.LookupKeyFields);
    const TField& result = other->FieldByName(field.LookupResultField);
    // A linear scan over the lookup table's rows that stops before its insert placeholder; the
    // first match wins.
    for (int i = 0; i < other->RecordCount(); ++i)
        if (SameKey(otherKey.ValueAt(i), key))
            return result.ValueAt(i);
    return QVariant();
}

QVariant TADOTable::CalculatedValue(const TField& field, int row) const {
    // The outer row and buffer are saved because OnCalcFields may read calculated fields of other
    // rows, which calls back in here; both are restored before returning.
    const int outer = calcRow_;
    const Row outerBuffer = calcBuffer_;
    calcRow_ = row;
    calcBuffer_ = Row(calcFieldCount_);  // cleared before every calculation
    if (OnCalcFields)
        OnCalcFields(const_cast<TADOTable&>(*this));
    const QVariant value = calcBuffer_[field.index_];
    calcRow_ = outer;
    calcBuffer_ = outerBuffer;
    return value;
}

void TADOTable::SetFieldValue(TField& field, const QVariant& value) {
    // While a calculation runs, setting a calculated field fills calcBuffer_, and no edit state is
    // needed.
    if (field.FieldKind() == TFieldKind::Calculated && calcRow_ >= 0) {
        calcBuffer_[field.index_] = value;
        return;
    }
    // Outside a calculation, only writable data fields can be set, and only while editing or
    // inserting.
    if (field.ReadOnly() || field.FieldKind() != TFieldKind::Data)
        throw DatabaseError(QStringLiteral("Поле «%1» нельзя изменить").arg(field.FieldName()));
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw DatabaseError(
            QStringLiteral("%1: таблица не в режиме правки или добавления").arg(tableName_));
    // The value is normalized, marked assigned so StoreRow writes it, and marks the row modified.
    buffer_[field.index_] = field.Normalize(value);
    assigned_[field.index_] = true;
    modified_ = true;
    emit RecordChanged(&field);
}

// ---- after a post --------------------------------------------------------------------------

void TADOTableAvtoInc::DoAfterPost(const QVariant& key) {
    TADOTable::DoAfterPost(key);
    // The 1-based position from before the re-read. Example: a row posted at record 4 whose Id now
    // sorts to record 2 is found by LocateKey; if it has left the view, the cursor goes to record
    // 4, clamped to the new count.
    const int remembered = RecNo();
    Requery();
    // Stay on the stored row; its former position serves only when it has left the view.
    if (!LocateKey(key))
        SetRecNo(remembered);
}
