// Several workstations on one PostgreSQL database, the server's connection lost, and whole
// databases copied between a file and a server.
#include "DataFixture.h"

#include "Failure.h"
#include "StoreCopy.h"

#include <QProcess>

namespace {

using S = TDataSetState;

class Server : public DataFixture {
protected:
    StoreKind Kind() const override { return StoreKind::Server; }

    // Another workstation: a data module of its own on the same database.
    std::unique_ptr<TfData> Workstation() {
        auto other = std::make_unique<TfData>(otherFrame);
        other->Database = Database();
        other->DataModuleCreate(QCoreApplication::applicationFilePath());
        return other;
    }

    // Ends every other connection to the database from the server's side, as a restarted
    // server or a broken network would, and waits until they are gone.
    void DropOtherConnections() {
        EXPECT_GE(Scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid, 10000)) FROM "
                                        "pg_stat_activity WHERE datname = current_database() "
                                        "AND pid <> pg_backend_pid()"))
                      .toInt(),
                  1);
    }

    // A helper process on the database; see ServerChild.cpp.
    void StartChild(QProcess& child, const QStringList& arguments) {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QB_SERVER_CHILD), arguments);
        ASSERT_TRUE(child.waitForStarted());
    }
    // Its next line; empty when it ended or said nothing for a long time.
    static QString Line(QProcess& child) {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(30000))
                return QString();
        }
        return QString::fromUtf8(child.readLine()).trimmed();
    }

    ServicesDouble otherServices;
    AppFrame otherFrame{otherServices};
};

TEST_F(Server, TheCaptionNamesTheDatabase) {
    OpenModule();
    EXPECT_EQ(frame.AppCaption, QStringLiteral("Formwright {") + data->VerInf.FileVersion() +
                                    QStringLiteral("} - ") + Database());
    EXPECT_TRUE(services.boxes.isEmpty());
}

TEST(ServerUrl, ThePasswordIsNeverShown) {
    const struct {
        const char* source;
        const char* shown;
    } rows[] = {
        {"postgresql://anna:secret@db.office:5433/forms", "postgresql://anna@db.office:5433/forms"},
        {"postgres://anna@db/forms?password=secret&sslmode=require",
         "postgres://anna@db/forms?sslmode=require"},
        {"postgresql:///forms?host=/run/postgresql&password=x",
         "postgresql:///forms?host=/run/postgresql"},
        {"postgresql://anna@%2Frun%2Fpostgresql/forms",
         "postgresql://anna@%2Frun%2Fpostgresql/forms"},
        {"/home/anna/Quillbox.mdb", "Quillbox.mdb"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(TADOConnection::DisplayName(QString::fromUtf8(row.source)),
                  QString::fromUtf8(row.shown));
    }
}

TEST_F(Server, AServerThatDoesNotAnswerIsNamedInOneSentence) {
    data = std::make_unique<TfData>(frame);
    data->Database = QStringLiteral("postgresql://quillbox:secret@%2Fnonexistent%2Ffolder/forms");
    try {
        data->DataModuleCreate(QCoreApplication::applicationFilePath());
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.WhatFailed(), StoreError::Reason::Unreachable);
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Не удалось подключиться к базе данных "
                           "postgresql://quillbox@%2Fnonexistent%2Ffolder/forms: ")))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QLatin1String("secret")));
    }
}

// Each workstation sees the others' rows at its next re-read; the later of two edits of one row
// wins; a row deleted elsewhere is gone at the next re-read, and a post that meets it is refused.
TEST_F(Server, WorkstationsSeeEachOthersRowsAtTheirNextReRead) {
    const qint64 doc = AddTemplate(QStringLiteral("Перевод"));
    OpenModule();
    auto other = Workstation();

    other->Document.Append();
    other->DocumentName.SetAsString(QStringLiteral("Счет"));
    other->Document.Post();
    EXPECT_EQ(data->Document.RecordCount(), 1) << "not before its own re-read";
    data->Document.Requery();
    EXPECT_EQ(data->Document.RecordCount(), 2);

    // Both edit the first template; the later post wins.
    data->Document.First();
    other->Document.First();
    data->Document.Edit();
    data->DocumentName.SetAsString(QStringLiteral("Первая правка"));
    other->Document.Edit();
    other->DocumentName.SetAsString(QStringLiteral("Вторая правка"));
    data->Document.Post();
    other->Document.Post();
    data->Document.Requery();
    EXPECT_EQ(data->DocumentName.AsString(), QStringLiteral("Вторая правка"));

    // The other workstation deletes the template this one shows and edits.
    data->Document.Edit();
    data->DocumentName.SetAsString(QStringLiteral("Поздно"));
    other->Document.First();
    other->Document.Delete();
    try {
        data->Document.Post();
        ADD_FAILURE() << "stored";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запись не сохранена: ее уже нет в базе данных "
                                              "(ее удалили на другом рабочем месте)"));
    }
    EXPECT_EQ(data->Document.State(), S::dsEdit);
    data->Document.Cancel();
    data->Document.Requery();
    EXPECT_EQ(data->Document.RecordCount(), 1);
    EXPECT_EQ(data->DocumentName.AsString(), QStringLiteral("Счет"));
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT count(*) FROM Document WHERE Id = %1").arg(doc)).toInt(), 0);
    EXPECT_TRUE(services.boxes.isEmpty());
}

// Two processes post 500 templates each, in turn, each post re-reading the table: every row is
// there once, with an Id of its own, and each process sees the other's rows.
TEST_F(Server, TwoProcessesPostInTurn) {
    QProcess first, second;
    StartChild(first, {QStringLiteral("post"), Database(), QStringLiteral("Первый")});
    StartChild(second, {QStringLiteral("post"), Database(), QStringLiteral("Второй")});
    constexpr int kEach = 500;
    int posted = 0;
    for (int n = 1; n <= kEach; ++n) {
        for (QProcess* child : {&first, &second}) {
            child->write("go\n");
            ++posted;
            const QString line = Line(*child);
            ASSERT_EQ(line, QStringLiteral("posted %1 %2").arg(n).arg(posted));
        }
    }
    first.closeWriteChannel();
    second.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished());
    EXPECT_TRUE(second.waitForFinished());
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt(), 2 * kEach);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT Id) FROM Document")).toInt(), 2 * kEach);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT Name) FROM Document")).toInt(),
              2 * kEach);
}

// A process killed in the middle of RefreshFields leaves none of that refresh's values.
TEST_F(Server, AKilledRefreshLeavesNoValue) {
    const qint64 doc = AddTemplate(QStringLiteral("Бланк"));
    for (int i = 1; i <= 40; ++i)
        AddField(doc, QStringLiteral("Поле %1").arg(i, 2, 10, QLatin1Char('0')),
                 QStringLiteral("x"));
    const qint64 list = AddListDoc(doc, QStringLiteral("2026-05-05"), QStringLiteral("Бланк"));
    QProcess child;
    StartChild(child, {QStringLiteral("refresh"), Database()});
    for (int n = 1; n <= 10; ++n) {
        ASSERT_EQ(Line(child), QStringLiteral("value %1").arg(n));
        if (n < 10)
            child.write("\n");
    }
    // Ten values stored and re-read inside the refresh's transaction; the child waits.
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT count(*) FROM HistoryValue WHERE ListDoc_Id = %1").arg(list))
            .toInt(),
        0);

    // The next refresh adds them all.
    OpenModule();
    data->RefreshFields();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM HistoryValue")).toInt(), 40);
}

// A lost connection fails the operation with a clear message; the edit stays in the editor and
// the next operation connects again.
TEST_F(Server, ALostConnectionFailsOneOperationAndTheNextReconnects) {
    AddTemplate(QStringLiteral("Бланк"));
    OpenModule();
    const QString lost = QStringLiteral("Связь с сервером базы данных ") +
                         TADOConnection::DisplayName(Database()) + QStringLiteral(" потеряна");

    data->Document.Edit();
    data->DocumentName.SetAsString(QStringLiteral("Новое имя"));
    DropOtherConnections();
    try {
        data->Document.Post();
        ADD_FAILURE() << "stored";
    } catch (const ConnectionLost& e) {
        EXPECT_TRUE(e.Message().startsWith(lost)) << e.Message().toStdString();
    }
    EXPECT_EQ(data->Document.State(), S::dsEdit);
    EXPECT_EQ(data->DocumentName.AsString(), QStringLiteral("Новое имя"));
    data->Document.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Document")).toString(),
              QStringLiteral("Новое имя"));

    // A re-read that meets a lost connection keeps the rows it showed.
    AddTemplate(QStringLiteral("Второй"));
    DropOtherConnections();
    EXPECT_THROW(data->Document.Requery(), ConnectionLost);
    EXPECT_TRUE(data->Document.Active());
    EXPECT_EQ(data->Document.RecordCount(), 1);
    data->Document.Requery();
    EXPECT_EQ(data->Document.RecordCount(), 2);

    // A detail whose master moved shows nothing until the master's next move reads it.
    AddField(Scalar(QStringLiteral("SELECT max(Id) FROM Document")).toLongLong(),
             QStringLiteral("Поле"), QStringLiteral("x"));
    DropOtherConnections();
    EXPECT_THROW(data->Document.Next(), ConnectionLost);
    EXPECT_EQ(data->Values_.RecordCount(), 0);
    data->Document.First();
    data->Document.Next();
    EXPECT_EQ(data->Values_.RecordCount(), 1);
}

// A whole database from a file to a server and back: the same rows, Ids and counters.
TEST_F(Server, CopyToTheServerAndBackKeepsEveryRow) {
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0)
            << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
            << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    };
    const QString tool = QStringLiteral(QB_QUILLBOX_DB);
    const QString original = dir.file(QStringLiteral("original.mdb"));
    const QString back = dir.file(QStringLiteral("back.mdb"));
    // The sample, with a picture and a deleted last value (its Id is never given again).
    run(tool, {QStringLiteral("sample"), original});
    run(QStringLiteral("sqlite3"),
        {original, QStringLiteral("INSERT INTO FwPageImage (Document_Id, PageNum, Picture, Kind, "
                                  "Dpi, ShiftX) VALUES (1, 1, x'00ff10', 'png', 150.5, -3); "
                                  "DELETE FROM HistoryValue WHERE Id = 3;")});

    // The target database has the tables (from the fixture) and no rows.
    run(tool, {QStringLiteral("copy"), original, Database()});
    run(tool, {QStringLiteral("copy"), Database(), back});
    const QByteArray dump = run(QStringLiteral("sqlite3"), {original, QStringLiteral(".dump")});
    EXPECT_TRUE(dump.contains("INSERT INTO HistoryValue VALUES(2,"));
    EXPECT_EQ(run(QStringLiteral("sqlite3"), {back, QStringLiteral(".dump")}), dump);

    // On the server too the next value gets a new Id.
    EXPECT_EQ(Exec(QStringLiteral(
                  "INSERT INTO HistoryValue (ListDoc_Id, Values_Id, Value) VALUES (1, 3, 'x')")),
              4);
}

TEST_F(Server, CopyRefusesATargetWithRowsAndLeavesItAsItWas) {
    Schema::CreateFile(dir.file(QStringLiteral("a.mdb")), true);
    AddTemplate(QStringLiteral("Свой"));
    try {
        CopyDatabase(dir.file(QStringLiteral("a.mdb")), Database());
        ADD_FAILURE() << "copied";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("В базе данных ") + TADOConnection::DisplayName(Database()) +
                      QStringLiteral(" уже есть строки в таблице «Document»; "
                                     "копировать можно только в базу данных без строк"));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Document")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Values_")).toInt(), 0);

    // A file that exists is never written over.
    EXPECT_THROW(CopyDatabase(Database(), dir.file(QStringLiteral("a.mdb"))), DatabaseError);
    // Nor a server's tables made again.
    EXPECT_THROW(Schema::CreateDatabase(Database(), false), DatabaseError);
}

}  // namespace
