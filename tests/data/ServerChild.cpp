// A second workstation for the tests on a PostgreSQL server, steered line by line on stdin:
//   quillbox_server_child post URL PREFIX   each line "go" appends a template PREFIX N, posts it
//                                           (which re-reads) and answers "posted N COUNT"
//   quillbox_server_child refresh URL       runs RefreshFields on the first document for
//                                           printing; after each value stored it answers
//                                           "value N" and waits for a line
#include "AppFrame.h"
#include "Data.h"
#include "ServicesDouble.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int Post(const QString& url, const QString& prefix) {
    TADOConnection con;
    con.DataSource = url;
    TADOTableAvtoInc table(con, QStringLiteral("Document"));
    table.AddField(QStringLiteral("Id"), TFieldKind::Data, TFieldType::AutoInc);
    TField& name =
        table.AddField(QStringLiteral("Name"), TFieldKind::Data, TFieldType::String, 100);
    table.Open();
    std::string line;
    for (int n = 1; std::getline(std::cin, line); ++n) {
        table.Append();
        name.SetAsString(QStringLiteral("%1 %2").arg(prefix).arg(n));
        table.Post();
        Say(QStringLiteral("posted %1 %2").arg(n).arg(table.RecordCount()));
    }
    return 0;
}

int Refresh(const QString& url) {
    ServicesDouble services;
    AppFrame frame(services);
    TfData data(frame);
    data.Database = url;
    data.DataModuleCreate(QCoreApplication::applicationFilePath());
    int stored = 0;
    data.HistoryValue.AfterPost = [&stored](TADOTable&) {
        Say(QStringLiteral("value %1").arg(++stored));
        std::string line;
        std::getline(std::cin, line);
    };
    data.RefreshFields();
    Say(QStringLiteral("done"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.value(1) == u"post" && args.size() == 4)
            return Post(args[2], args[3]);
        if (args.value(1) == u"refresh" && args.size() == 3)
            return Refresh(args[2]);
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr, "usage: quillbox_server_child post URL PREFIX | refresh URL\n");
    return 2;
}
