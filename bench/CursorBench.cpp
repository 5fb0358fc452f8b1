// Every post re-reads its table: how long does storing one value take as a document grows, in
// a file and on a PostgreSQL server over its local socket?
#include "Connection.h"
#include "Schema.h"
#include "Table.h"

#ifdef QB_BENCH_SERVER
#include "PgServer.h"
#endif

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

// Edits one value of a table of n values and posts it, which re-reads the table.
void PostValueIn(benchmark::State& state, const QString& database) {
    TADOConnection con;
    con.DataSource = database;
    con.Open();
    {
        QSqlQuery q(con.Database());
        // The setup rows go in through one prepared statement inside a single transaction, so
        // filling 10000 rows is not one disk write per row. None of this is timed: it runs before
        // the benchmark loop.
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(
            QStringLiteral("INSERT INTO \"HistoryValue\" (\"ListDoc_Id\", \"Values_Id\", "
                           "\"Value\") VALUES (1, ?, ?)"));
        // state.range(0) is the value given by Arg (10, 100, 1000 or 10000), and every row belongs
        // to ListDoc_Id 1.
        for (int i = 0; i < state.range(0); ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("значение %1").arg(i));
            q.exec();
        }
        q.exec(QStringLiteral("COMMIT"));
    }
    // Fields are declared by hand before Open, as the data module does; only Value is edited.
    TADOTableAvtoInc table(con, QStringLiteral("HistoryValue"));
    table.AddField(QStringLiteral("Id"), TFieldKind::Data, TFieldType::AutoInc);
    table.AddField(QStringLiteral("ListDoc_Id"), TFieldKind::Data, TFieldType::Integer);
    table.AddField(QStringLiteral("Values_Id"), TFieldKind::Data, TFieldType::Integer);
    TField& value =
        table.AddField(QStringLiteral("Value"), TFieldKind::Data, TFieldType::String, 255);
    table.IndexFieldNames = QStringLiteral("ListDoc_Id");
    table.Open();
    // Only the loop body is timed: each iteration edits the current row and posts it, so the cost
    // of the re-read that Post makes grows with the row count.
    for (auto _ : state) {
        table.Edit();
        value.SetAsString(QStringLiteral("изменено"));
        table.Post();
    }
    // The row count read after the loop labels each result, so a reader can match each timing to a
    // table size.
    state.SetLabel(QStringLiteral("%1 rows").arg(table.RecordCount()).toStdString());
}

void PostValue(benchmark::State& state) {
    // The folder and the file inside it are removed when dir leaves scope, after the run.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quillbox.mdb"));
    Schema::CreateFile(file, false);
    PostValueIn(state, file);
}
BENCHMARK(PostValue)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

#ifdef QB_BENCH_SERVER
// A private server (see PgServer.h), one database for each run.
void PostValueOnServer(benchmark::State& state) {
    // Each call gets a fresh database name (bench1, bench2, …) so that no run finds the rows of an
    // earlier one.
    static int serial = 0;
    QString why;
    const QString folder = TestPgFolder(&why);
    // An empty folder means no server can run here, so the benchmark is skipped with the reason
    // instead of failing.
    if (folder.isEmpty()) {
        state.SkipWithError(
            (QStringLiteral("PostgreSQL cannot run here: ") + why).toStdString().c_str());
        return;
    }
    const QString name = QStringLiteral("bench%1").arg(++serial);
    {
        TADOConnection admin;
        admin.DataSource = PgServer::Url(folder, QStringLiteral("postgres"));
        admin.Open();
        QSqlQuery q(admin.Database());
        // Created through the postgres maintenance database; the name is letters and digits only,
        // so it needs no quoting.
        q.exec(QStringLiteral("CREATE DATABASE ") + name);
    }
    const QString url = PgServer::Url(folder, name);
    Schema::CreateDatabase(url, false);
    PostValueIn(state, url);
}
BENCHMARK(PostValueOnServer)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    // Qt's SQL connections need an application object, so it exists before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
