/*
 * Tests how the data module's tables move, edit, store and delete rows, on SQLite and on
 * PostgreSQL. SetUp fills a fresh database through the fixture's second connection with two
 * templates, three fields of the first, two dated documents for printing and three values, and
 * only then calls OpenModule, so the opened tables already show those rows. Document is the master
 * of Values_ and ListDoc, and ListDoc is the master of HistoryValue. Each test drives one table
 * and checks State, RecNo, RecordCount or column texts. Scalar then confirms what actually reached
 * the database.
 */
#include "DataFixture.h"

#include "Failure.h"

#include <QSignalSpy>

namespace {

using S = TDataSetState;

// The suite is parameterised by store, and QB_ON_BOTH_STORES at the end runs every TEST_P once per
// store.
class Cursor : public BothStores {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // When the base set-up skipped or failed there is no open connection, so the inserts below
        // would only add more failures.
        if (Stopped())
            return;
        docA = AddTemplate(QStringLiteral("Бланк А"));
        docB = AddTemplate(QStringLiteral("Бланк Б"));
        fieldA1 = AddField(docA, QStringLiteral("Имя"), QStringLiteral("Иван"));
        fieldA2 = AddField(docA, QStringLiteral("Адрес"), QStringLiteral("Москва"));
        // Дата is on page 2 with a null value; Values_ sorts by PageNum first, so it follows Адрес
        // and Имя even though Д comes before И.
        fieldA3 = AddField(docA, QStringLiteral("Дата"), QVariant(), 2);
        // listA1 is dated later than listA2, so the Date-sorted ListDoc shows Второй (listA2)
        // first and Первый second.
        listA1 = AddListDoc(docA, QStringLiteral("2026-03-01"), QStringLiteral("Первый"));
        listA2 = AddListDoc(docA, QStringLiteral("2026-01-15"), QStringLiteral("Второй"));
        // listA1 gets two values and listA2 one; the master-detail tests count on this 2 and 1.
        AddValue(listA1, fieldA1, QStringLiteral("Пётр"));
        AddValue(listA1, fieldA2, QStringLiteral("Тверь"));
        AddValue(listA2, fieldA1, QStringLiteral("Анна"));
        OpenModule();
    }

    // Reads the display text of one field for rows 0 to RowCount-1, giving the whole view in its
    // sort order as a list.
    QStringList Column(TADOTable& table, const QString& field) {
        QStringList out;
        for (int i = 0; i < table.RowCount(); ++i)
            out << table.FieldByName(field).DisplayText(i);
        return out;
    }

    // Ids of the inserted rows as returned by Exec; several tests compare link columns and query
    // results against them.
    qint64 docA{}, docB{}, fieldA1{}, fieldA2{}, fieldA3{}, listA1{}, listA2{};
};

TEST_P(Cursor, OpensEveryTableThroughItsLinkAndSort) {
    EXPECT_EQ(data->Document.State(), S::dsBrowse);
    EXPECT_EQ(data->Document.RecordCount(), 2);
    EXPECT_EQ(data->DocumentName.AsString(), QStringLiteral("Бланк А"));
    // Values_ by PageNum, then VarName; ListDoc by Date; HistoryValue of the first document.
    EXPECT_EQ(
        Column(data->Values_, QStringLiteral("VarName")),
        (QStringList{QStringLiteral("Адрес"), QStringLiteral("Имя"), QStringLiteral("Дата")}));
    EXPECT_EQ(Column(data->ListDoc, QStringLiteral("Descript")),
              (QStringList{QStringLiteral("Второй"), QStringLiteral("Первый")}));
    EXPECT_EQ(Column(data->HistoryValue, QStringLiteral("Value")),
              QStringList{QStringLiteral("Анна")});
    // The current ListDoc row is Второй, the earlier date, so its date is 2026-01-15.
    EXPECT_EQ(data->ListDocDate.AsDateTime(), QDateTime(QDate(2026, 1, 15), QTime(0, 0)));
}

TEST_P(Cursor, TextIsOrderedAsARussianReaderExpects) {
    // All new names share page 3, so VarName alone decides their order.
    for (const char* name : {"Яблоко", "ель", "Ёлка", "ёж", "Еда", "Ель", "ясли"})
        AddField(docB, QString::fromUtf8(name), QVariant(), 3);
    // The fields were added on the second connection after opening, so Document is re-read before
    // moving to the second template.
    data->Document.Requery();
    data->Document.Next();
    ASSERT_EQ(data->DocumentName.AsString(), QStringLiteral("Бланк Б"));
    // "Ё" sorts with "Е"; case decides only between otherwise equal names, small letters first.
    EXPECT_EQ(Column(data->Values_, QStringLiteral("VarName")),
              (QStringList{QStringLiteral("Еда"), QStringLiteral("ёж"), QStringLiteral("Ёлка"),
                           QStringLiteral("ель"), QStringLiteral("Ель"), QStringLiteral("Яблоко"),
                           QStringLiteral("ясли")}));
}

// The steps run in sequence on one cursor, and each one's expected values depend on all the steps
// before it.
TEST_P(Cursor, States) {
    struct Step {
        const char* name;
        std::function<void(TfData&)> action;
        S state;
        // -1 is what RecNo reports while a new row is being inserted and is not yet part of the
        // view.
        int recNo;
        int count;
    };
    const Step steps[] = {
        {"open", [](TfData&) {}, S::dsBrowse, 1, 2},
        {"edit", [](TfData& d) { d.Document.Edit(); }, S::dsEdit, 1, 2},
        {"cancel an edit", [](TfData& d) { d.Document.Cancel(); }, S::dsBrowse, 1, 2},
        {"cancel in browse does nothing", [](TfData& d) { d.Document.Cancel(); }, S::dsBrowse, 1,
         2},
        {"append", [](TfData& d) { d.Document.Append(); }, S::dsInsert, -1, 2},
        {"set a field", [](TfData& d) { d.DocumentName.SetAsString(QStringLiteral("Новый")); },
         S::dsInsert, -1, 2},
        {"post", [](TfData& d) { d.Document.Post(); }, S::dsBrowse, 3, 3},
        {"append again", [](TfData& d) { d.Document.Append(); }, S::dsInsert, -1, 3},
        {"moving away from an unchanged new row drops it", [](TfData& d) { d.Document.First(); },
         S::dsBrowse, 1, 3},
        {"edit and change",
         [](TfData& d) {
             // The first row is docA, as the query after the loop confirms by finding the new name
             // under its Id.
             d.Document.Edit();
             d.DocumentName.SetAsString(QStringLiteral("Изменён"));
         },
         S::dsEdit, 1, 3},
        {"moving away from a changed row stores it", [](TfData& d) { d.Document.Next(); },
         S::dsBrowse, 2, 3},
    };
    // SCOPED_TRACE adds the step's name to any failure message inside the loop body.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action(*data);
        EXPECT_EQ(data->Document.State(), step.state);
        EXPECT_EQ(data->Document.RecNo(), step.recNo);
        EXPECT_EQ(data->Document.RecordCount(), step.count);
    }
    // The change reached the database through Next alone, and only one new row exists: the
    // unchanged second append was never stored.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT Name FROM Document WHERE Id = %1").arg(docA)).toString(),
        QStringLiteral("Изменён"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt(), 3);
}

TEST_P(Cursor, SettingAFieldInBrowseStateFails) {
    EXPECT_THROW(data->DocumentName.SetAsString(QStringLiteral("x")), DatabaseError);
    EXPECT_THROW(data->Document.Post(), DatabaseError);
    // Each of the three calls must throw a DatabaseError.
    EXPECT_THROW(data->DocumentId.SetAsInteger(5), DatabaseError);  // auto-numbers are the store's
}

TEST_P(Cursor, CancelAndDelete) {
    TADOTable& list = data->ListDoc;
    // Append then Cancel leaves the count at 2 and returns the cursor to row 1.
    list.Append();
    list.Cancel();
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(list.RecNo(), 1);

    list.Append();
    list.Delete();  // in insert state the same as Cancel
    EXPECT_EQ(list.RecordCount(), 2);
    // The database confirms that the abandoned new row was never written.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ListDoc")).toInt(), 2);

    // The deleted row was the last: the previous one becomes current.
    list.SetRecNo(2);
    // Row 2 of 2 is Первый; with it gone, Второй at position 1 becomes current.
    list.Delete();
    EXPECT_EQ(list.RecNo(), 1);
    EXPECT_FALSE(list.Eof());
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Второй"));
    list.Delete();
    // Deleting the only remaining row leaves an empty view: Eof is set and RecNo is -1.
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(list.RecNo(), -1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ListDoc")).toInt(), 0);

    // A try block is used instead of EXPECT_THROW so the exact error text can be checked.
    try {
        list.Delete();
        FAIL() << "Delete on an empty view must fail";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
}

TEST_P(Cursor, DeleteMakesTheNextRowCurrent) {
    data->Values_.First();  // Адрес, Имя, Дата
    // Deleting Адрес shifts Имя into position 1 and leaves two rows.
    data->Values_.Delete();
    EXPECT_EQ(data->Values_VarName.AsString(), QStringLiteral("Имя"));
    EXPECT_EQ(data->Values_.RecNo(), 1);
    EXPECT_EQ(data->Values_.RecordCount(), 2);
}

TEST_P(Cursor, EditOnAnEmptyViewAppends) {
    // Moving the master to the second template makes Values_ follow it and become empty.
    data->Document.SetRecNo(2);  // Бланк Б has no fields
    ASSERT_EQ(data->Values_.RecordCount(), 0);
    // On an empty view Edit behaves as Append, and the new row takes its link column from the
    // master's current Id.
    data->Values_.Edit();
    EXPECT_EQ(data->Values_.State(), S::dsInsert);
    EXPECT_EQ(data->Values_Document_Id.AsInteger(), docB);  // the link column of the new row
    data->Values_VarName.SetAsString(QStringLiteral("Поле"));
    data->Values_.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Document_Id FROM Values_ WHERE VarName = 'Поле'"))
                  .toLongLong(),
              docB);
}

TEST_P(Cursor, RecNoRules) {
    TADOTable& values = data->Values_;
    // RecNo counts from 1.
    EXPECT_EQ(values.RecNo(), 1);
    values.SetRecNo(3);
    EXPECT_EQ(values.RecNo(), 3);
    EXPECT_EQ(data->Values_VarName.AsString(), QStringLiteral("Дата"));
    // Next on the last row sets Eof but leaves RecNo at 3.
    values.Next();
    EXPECT_TRUE(values.Eof());
    EXPECT_EQ(values.RecNo(), 3);
    // Positions out of range are clamped: 99 goes to the last row, 3, and 0 goes to row 1.
    values.SetRecNo(99);  // past the end: the last row
    EXPECT_EQ(values.RecNo(), 3);
    values.SetRecNo(0);
    EXPECT_EQ(values.RecNo(), 1);
    values.Append();
    EXPECT_EQ(values.RecNo(), -1);
    values.Cancel();
    EXPECT_EQ(values.RecNo(), 1);  // back where it was before the append
    // Moving the master to a template without fields empties this detail, and RecNo reports -1.
    data->Document.SetRecNo(2);
    EXPECT_EQ(values.RecNo(), -1);  // empty view
    EXPECT_TRUE(values.Eof());
}

// All cases search the same cursor in turn, and a failed search does not move it. Each case's
// expected current row is therefore the one left by the last successful case: Имя until "two
// columns" finds Дата.
TEST_P(Cursor, LocateRowMatchesExactly) {
    struct Case {
        const char* name;
        QString columns;
        QVariantList values;
        bool found;
        QString current;  // VarName afterwards
    };
    // Columns are given as a semicolon-separated list, with one value per column in the same
    // order.
    const Case cases[] = {
        {"whole value",
         QStringLiteral("VarName"),
         {QStringLiteral("Имя")},
         true,
         QStringLiteral("Имя")},
        {"case differs",
         QStringLiteral("VarName"),
         {QStringLiteral("имя")},
         false,
         QStringLiteral("Имя")},
        {"partial value",
         QStringLiteral("VarName"),
         {QStringLiteral("Да")},
         false,
         QStringLiteral("Имя")},
        {"two columns",
         QStringLiteral("Document_Id;VarName"),
         {docA, QStringLiteral("Дата")},
         true,
         QStringLiteral("Дата")},
        {"two columns, one differs",
         QStringLiteral("Document_Id;VarName"),
         {docB, QStringLiteral("Имя")},
         false,
         QStringLiteral("Дата")},
        {"null matches nothing",
         QStringLiteral("VarValue"),
         {QVariant()},
         false,
         QStringLiteral("Дата")},
        {"integer given as text",
         QStringLiteral("Id"),
         {QString::number(fieldA2)},
         true,
         QStringLiteral("Адрес")},
    };
    // LocateRow returns whether a row matched, and the current VarName shows where the cursor
    // ended up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data->Values_.LocateRow(c.columns, c.values), c.found);
        EXPECT_EQ(data->Values_VarName.AsString(), c.current);
    }
}

// This table is built by hand on ListDoc with no master link but the same Date sort. A posted row
// stays at the end of its view, as AfterPost also sees, until Requery sorts it into place.
TEST_P(Cursor, PlainTableKeepsAStoredRowAtTheEndUntilReadAgain) {
    // Without a link it shows every ListDoc row, here the two belonging to docA.
    TADOTable list(data->Con, QStringLiteral("ListDoc"));
    list.AddField(QStringLiteral("Id"), TFieldKind::Data, TFieldType::AutoInc);
    list.AddField(QStringLiteral("Document_Id"), TFieldKind::Data, TFieldType::Integer);
    TField& date = list.AddField(QStringLiteral("Date"), TFieldKind::Data, TFieldType::DateTime);
    TField& descript =
        list.AddField(QStringLiteral("Descript"), TFieldKind::Data, TFieldType::String, 100);
    list.IndexFieldNames = QStringLiteral("Date");
    list.Open();
    QStringList seenAfterPost;
    // The handler records the view as it stands at the moment AfterPost runs.
    list.AfterPost = [&](TADOTable& t) { seenAfterPost = Column(t, QStringLiteral("Descript")); };

    list.Append();
    date.SetValue(QDate(2025, 5, 5));
    descript.SetAsString(QStringLiteral("Ранний"));
    list.Post();
    const QStringList stored{QStringLiteral("Второй"), QStringLiteral("Первый"),
                             QStringLiteral("Ранний")};
    EXPECT_EQ(Column(list, QStringLiteral("Descript")), stored);
    EXPECT_EQ(seenAfterPost, stored);
    EXPECT_EQ(list.RecNo(), 3);
    // After Post the row holds the Id that the store assigned.
    EXPECT_FALSE(list.FieldByName(QStringLiteral("Id")).IsNull());
    list.Requery();
    // After the re-read, Ранний, dated 2025-05-05, sorts before both 2026 rows and the cursor is
    // back on row 1.
    EXPECT_EQ(Column(list, QStringLiteral("Descript")),
              (QStringList{QStringLiteral("Ранний"), QStringLiteral("Второй"),
                           QStringLiteral("Первый")}));
    EXPECT_EQ(list.RecNo(), 1);
}

TEST_P(Cursor, PostReReadsAndStaysOnTheStoredRow) {
    // A new document for printing dated before the others sorts first after the re-read.
    data->ListDoc.Append();
    data->ListDocDate.SetValue(QDate(2025, 12, 31));
    data->ListDocDescript.SetAsString(QStringLiteral("Новый"));
    // Unlike the plain table above, the module's ListDoc is re-read on Post. The new row dated
    // 2025-12-31 sorts before 2026-01-15, so the cursor ends on it at position 1.
    data->ListDoc.Post();
    EXPECT_EQ(
        Column(data->ListDoc, QStringLiteral("Descript")),
        (QStringList{QStringLiteral("Новый"), QStringLiteral("Второй"), QStringLiteral("Первый")}));
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Новый"));
    EXPECT_EQ(data->ListDoc.RecNo(), 1);
    EXPECT_EQ(
        data->ListDocId.Value().toLongLong(),
        Scalar(QStringLiteral("SELECT Id FROM ListDoc WHERE Descript = 'Новый'")).toLongLong());
    // The new document has no values yet, and HistoryValue already follows it.
    EXPECT_EQ(data->HistoryValue.RecordCount(), 0);  // the detail follows the new row

    // An edited row that moves keeps being current too.
    data->ListDoc.Edit();
    // 2027-01-01 sorts after 2026-03-01, so after Post the cursor follows the row to position 3.
    data->ListDocDate.SetValue(QDate(2027, 1, 1));
    data->ListDoc.Post();
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Новый"));
    EXPECT_EQ(data->ListDoc.RecNo(), 3);
}

TEST_P(Cursor, PostFallsBackToThePositionWhenTheRowLeftTheView) {
    data->ListDoc.SetRecNo(2);
    data->ListDoc.Edit();
    // With another Document_Id the row leaves docA's view. After Post only Второй remains, and
    // position 2 falls back to the last row, 1.
    data->ListDocDocument_Id.SetValue(docB);  // moves it to the other template
    data->ListDoc.Post();
    EXPECT_EQ(data->ListDoc.RecordCount(), 1);
    EXPECT_EQ(data->ListDoc.RecNo(), 1);
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Второй"));
}

TEST_P(Cursor, MasterDetailChain) {
    // Another template: other fields, no documents, so no values either.
    data->Document.Next();
    EXPECT_EQ(data->Values_.RecordCount(), 0);
    EXPECT_EQ(data->ListDoc.RecordCount(), 0);
    EXPECT_EQ(data->HistoryValue.RecordCount(), 0);
    EXPECT_TRUE(data->HistoryValue.Eof());

    // Back: the first document for printing of the template decides the values.
    data->Document.First();
    // Второй (listA2) has one value; Первый, reached by Next, has two.
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Второй"));
    EXPECT_EQ(data->HistoryValue.RecordCount(), 1);
    data->ListDoc.Next();
    EXPECT_EQ(data->HistoryValue.RecordCount(), 2);

    // A new master row has no key: its details are empty until it is stored.
    data->Document.Append();
    EXPECT_EQ(data->Values_.RecordCount(), 0);
    EXPECT_EQ(data->ListDoc.RecordCount(), 0);
    // Cancel returns the master to docA, and its three fields show again.
    data->Document.Cancel();
    EXPECT_EQ(data->Values_.RecordCount(), 3);

    // The master becoming empty empties its detail.
    data->ListDoc.First();
    // Two deletes remove both documents, and HistoryValue empties along with its master.
    data->ListDoc.Delete();
    data->ListDoc.Delete();
    EXPECT_TRUE(data->ListDoc.IsEmpty());
    EXPECT_EQ(data->HistoryValue.RecordCount(), 0);
}

// With controls disabled the cursor moves silently for controls, but details still follow;
// enabling tells the controls once, and only when the cursor moved.
TEST_P(Cursor, DisabledControlsHearOfTheMovesOnceAtTheEnd) {
    // The spy counts how often Document emits DataSetScrolled.
    QSignalSpy scrolled(&data->Document, &TADOTable::DataSetScrolled);
    // The calls nest: two disables need two enables before the controls are told anything.
    data->Document.DisableControls();
    data->Document.DisableControls();
    data->Document.Next();
    EXPECT_EQ(data->Values_.RecordCount(), 0) << "the detail follows its master";
    // The cursor is back where it started, but it did move, so the final enable still reports
    // once.
    data->Document.First();
    data->Document.EnableControls();
    EXPECT_EQ(scrolled.count(), 0) << "still disabled once";
    data->Document.EnableControls();
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(data->Values_.RecordCount(), 3);

    data->Document.DisableControls();
    data->Document.EnableControls();
    // The extra enable does not leave the table disabled: the Next below is reported at once,
    // making the count 2.
    data->Document.EnableControls();  // one too many changes nothing
    EXPECT_EQ(scrolled.count(), 1) << "no move, no word";
    data->Document.Next();
    EXPECT_EQ(scrolled.count(), 2);
}

TEST_P(Cursor, MovingTheMasterStoresOrDiscardsTheDetailEdit) {
    data->ListDoc.SetRecNo(2);
    // The edit is made on a value of Первый, the second document.
    data->HistoryValue.Edit();
    data->HistoryValueValue.SetAsString(QStringLiteral("Сохранить"));
    // Moving the master stores the detail's pending edit.
    data->ListDoc.First();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM HistoryValue WHERE Value = 'Сохранить'"))
                  .toInt(),
              1);

    data->HistoryValue.Append();  // nothing set: discarded
    // The empty new detail row is discarded when the master moves, so the three values from SetUp
    // remain three.
    data->Document.Next();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM HistoryValue")).toInt(), 3);
}

TEST_P(Cursor, LookupFieldsFollowTheFieldOrAreNull) {
    data->ListDoc.SetRecNo(2);  // Первый: values of Имя and Адрес
    data->HistoryValue.First();
    // The lookups come from the field row: AddField fixes Left at 10, and Имя was given page 1.
    EXPECT_EQ(data->HistoryValueVarName.AsString(), QStringLiteral("Имя"));
    EXPECT_EQ(data->HistoryValueLeft.AsInteger(), 10);
    EXPECT_EQ(data->HistoryValuePageNum.AsInteger(), 1);

    // The field row is deleted behind the module, then Values_ is re-read, so every lookup has
    // nothing to find.
    Exec(QStringLiteral("DELETE FROM Values_ WHERE Id = ?"), {fieldA1});
    data->Values_.Requery();
    for (TField* f :
         {&data->HistoryValueVarName, &data->HistoryValueLeft, &data->HistoryValueTop,
          &data->HistoryValueHeight, &data->HistoryValueWidth, &data->HistoryValuePageNum}) {
        SCOPED_TRACE(f->FieldName().toStdString());
        EXPECT_TRUE(f->IsNull());
    }
    // The value's own column does not depend on the lookup and still reads Пётр.
    EXPECT_EQ(data->HistoryValueValue.AsString(), QStringLiteral("Пётр"));
}

// A column the file lacks fails the read: it is never read as a text of its name.
TEST_P(Cursor, AMissingColumnIsNeverReadAsItsName) {
    TADOTable table(data->Con, QStringLiteral("Document"));
    table.AddField(QStringLiteral("Name"), TFieldKind::Data, TFieldType::String, 100);
    table.AddField(QStringLiteral("Descript"), TFieldKind::Data, TFieldType::String, 100);
    table.IndexFieldNames = QStringLiteral("Descript");
    // Open fails on the missing Descript column and leaves the table inactive.
    EXPECT_THROW(table.Open(), DatabaseError);
    EXPECT_FALSE(table.Active());
}

TEST_P(Cursor, ClosedTableAfterAFailedReRead) {
    // Renaming the table on the second connection makes the re-read fail. The table is then left
    // closed, and later moves throw as well.
    Exec(QStringLiteral("ALTER TABLE Document RENAME TO Gone"));
    EXPECT_THROW(data->Document.Requery(), DatabaseError);
    EXPECT_FALSE(data->Document.Active());
    EXPECT_THROW(data->Document.First(), DatabaseError);
}

// Creates the File and Server instances, named SQLite and PostgreSQL in test names.
QB_ON_BOTH_STORES(Cursor);

}  // namespace
