/*
 * Tests the store: it refuses values that break a field's limits, fills a new row's defaults,
 * never reuses keys, builds the sample file, and keeps posted rows after the writer is killed.
 * Tests on the `Store` fixture are parameterized and run on both stores, which `QB_ON_BOTH_STORES`
 * instantiates at the end. Tests on `StoreFile` need the file itself. Changes go through the data
 * module's fields and posts, and the results are checked with plain SQL through `Scalar`.
 */
#include "DataFixture.h"

#include "Failure.h"

#include <QFile>
#include <QProcess>

namespace {

class Store : public BothStores {};
// What only a file does.
class StoreFile : public DataFixture {};

// The single row added first must survive every refused post unchanged, which the counts after the
// loop check.
TEST_P(Store, RefusesWhatDoesNotFitAndKeepsTheRest) {
    AddTemplate(QStringLiteral("Бланк"), 2, 0);
    OpenModule();
    struct Case {
        const char* name;
        TField* field;
        QVariant value;
        QString message;  // one sentence naming the field as the windows do, and its limit
    };
    const Case cases[] = {
        {"101 characters", &data->DocumentName, QString(101, QChar(u'ж')),
         QStringLiteral("В поле \"Наименование\" можно ввести не более 100 символов")},
        {"small integer above the range", &data->DocumentPageCount, 40000,
         QStringLiteral(
             "В поле \"Колличество страниц\" можно ввести целое число от -32768 до 32767")},
        {"small integer below the range", &data->DocumentOrientetion, -32769,
         QStringLiteral(
             "В поле \"Ориентация страниц\" можно ввести целое число от -32768 до 32767")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad value is tried on a new row and on the existing one, so the limits must hold
        // for inserts and updates alike.
        for (bool append : {true, false}) {
            append ? data->Document.Append() : data->Document.Edit();
            c.field->SetValue(c.value);
            try {
                data->Document.Post();
                // Reaching this line means `Post` accepted the value instead of throwing
                // `DatabaseError`.
                ADD_FAILURE() << "stored";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            // The row stays in editing for the user to correct or cancel.
            EXPECT_NE(data->Document.State(), TDataSetState::dsBrowse);
            // Cancel throws the bad value away so the next pass starts again from the stored row.
            data->Document.Cancel();
        }
    }
    // Three cases times two modes make six refused posts, and still one row with its original name
    // and page count.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name || '/' || PageCount FROM Document")).toString(),
              QStringLiteral("Бланк/2"));

    // Exactly 100 characters and the bounds themselves fit.
    data->Document.Edit();
    // 100 characters, 32767 and -32768 are exactly the limits named in the messages, so this post
    // must go through.
    data->DocumentName.SetValue(QString(100, QChar(u'ж')));
    data->DocumentPageCount.SetValue(32767);
    data->DocumentOrientetion.SetValue(-32768);
    data->Document.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT length(Name) FROM Document")).toInt(), 100);
}

// Only a name is given, so orientation must be filled with 0 rather than left null, and its
// looked-up name must follow.
TEST_P(Store, NewTemplateGetsTheDefaultOrientation) {
    OpenModule();
    data->Document.Append();
    data->DocumentName.SetAsString(QStringLiteral("Новый"));
    data->Document.Post();
    EXPECT_EQ(data->DocumentOrientetion.AsInteger(), 0);
    EXPECT_FALSE(data->DocumentOrientetion.IsNull());
    EXPECT_EQ(data->DocumentOrientName.AsString(), QStringLiteral("Портрет"));
}

TEST_P(Store, KeysAreNeverReused) {
    const qint64 a = AddTemplate(QStringLiteral("a"));
    const qint64 b = AddTemplate(QStringLiteral("b"));
    // Deleting the newest row tests that its key is not handed out again: "c" must get a key above
    // b's.
    Exec(QStringLiteral("DELETE FROM Document WHERE Id = ?"), {b});
    EXPECT_GT(AddTemplate(QStringLiteral("c")), b);
    EXPECT_GT(b, a);
}

TEST_F(StoreFile, CreatingRefusesAnExistingFileAndTheSampleIsComplete) {
    const QString file = dir.file(QStringLiteral("Quillbox.mdb"));
    // The existing file's bytes are read first so the refused creation can be shown to have
    // written nothing.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(Schema::CreateFile(file, true), DatabaseError);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    TempDir other;
    // A fresh directory lets creation go ahead, and the sample is then expected to hold 1
    // document, 3 values, 1 list entry and 3 history values.
    Schema::CreateFile(other.file(QStringLiteral("Quillbox.mdb")), true);
    OpenModule();
    EXPECT_EQ(data->Document.RecordCount(), 1);
    EXPECT_EQ(data->Values_.RecordCount(), 3);
    EXPECT_EQ(data->ListDoc.RecordCount(), 1);
    EXPECT_EQ(data->HistoryValue.RecordCount(), 3);
    // Refreshing must add no history rows when every field already has a value, so the count stays
    // 3.
    data->RefreshFields();  // every field already has its value
    EXPECT_EQ(data->HistoryValue.RecordCount(), 3);
}

TEST_F(StoreFile, PostedRowsSurviveAKilledProcess) {
    // The fixture's connection is closed while the child writes and is reopened only after the
    // kill.
    sql.Close();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(QB_POST_CHILD), {dir.file(QStringLiteral("Quillbox.mdb"))});
    ASSERT_TRUE(child.waitForStarted());
    int posted = 0;
    while (posted < 25) {
        // If no line arrives within 30 s the loop gives up, and the assertion below then fails
        // with the count reached.
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            // `mid(7)` skips the seven characters of "posted " and leaves the number.
            if (line.startsWith("posted "))
                posted = line.mid(7).toInt();
        }
    }
    child.kill();  // SIGKILL, right after a post
    child.waitForFinished();
    ASSERT_GE(posted, 25);

    sql.Open();
    EXPECT_GE(Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt(), posted);
    // The largest key equals the row count only if keys run from 1 without gaps.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT max(Id) FROM Document")).toInt(),
              Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt());
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

QB_ON_BOTH_STORES(Store);

}  // namespace
