#pragma once

#include "AppFrame.h"
#include "Data.h"
#include "PgServer.h"
#include "Schema.h"
#include "ServicesDouble.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <memory>

// The two stores the data module runs on.
enum class StoreKind { File, Server };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::File ? "SQLite" : "PostgreSQL";
}
inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::File ? "SQLite" : "PostgreSQL");
}

// A fresh database, filled by the test with plain SQL, and the data module opened on it as the
// program opens it: a file in a temporary working folder, or a new database on the tests'
// PostgreSQL server (see PgServer.h). Where that server cannot run, a test on it is skipped
// with the reason; in CI (CI set) it fails instead.
class DataFixture : public ::testing::Test {
protected:
    virtual StoreKind Kind() const { return StoreKind::File; }
    bool OnServer() const { return Kind() == StoreKind::Server; }

    void SetUp() override {
        if (OnServer()) {
            server = std::make_unique<TestPgDatabase>();
            if (server->Url().isEmpty()) {
                if (!qEnvironmentVariableIsEmpty("CI"))
                    FAIL() << "PostgreSQL: " << server->Error().toStdString();
                GTEST_SKIP() << "PostgreSQL cannot run here: " << server->Error().toStdString();
            }
            Schema::CreateDatabase(server->Url(), false);
            sql.DataSource = server->Url();
        } else {
            Schema::CreateFile(dir.file(QStringLiteral("Quillbox.mdb")), false);
            sql.DataSource = dir.file(QStringLiteral("Quillbox.mdb"));
        }
        sql.Open();
        frame.Title = QStringLiteral("Formwright");
    }
    // Derived fixtures stop their own set-up when this one skipped or failed.
    static bool Stopped() { return IsSkipped() || HasFatalFailure(); }

    // The database the module opens: empty for Quillbox.mdb in the working folder.
    QString Database() const { return OnServer() ? server->Url() : QString(); }

    void OpenModule() {
        data = std::make_unique<TfData>(frame);
        data->Database = Database();
        data->DataModuleCreate(QCoreApplication::applicationFilePath());
    }

    // The tests' SQL names tables and columns bare, as SQLite takes them; the server keeps
    // their case only when they are quoted.
    QString Dialect(const QString& statement) const {
        if (!OnServer())
            return statement;
        static const QRegularExpression name(QStringLiteral(
            "\\b(Document|Values_|ListDoc|HistoryValue|FwPageImage|Id|Name|PageCount|Orientetion|"
            "Document_Id|VarName|VarValue|PageNum|Left|Top|Height|Width|FontSize|FontName|"
            "FontBold|FontUnderline|Date|Descript|ListDoc_Id|Values_Id|Value|Picture|Kind|"
            "SourcePage|Dpi|ShiftX|ShiftY)\\b"));
        // Only outside quotes and string literals.
        QString out;
        QChar quote;
        QString part;
        for (const QChar c : statement + QChar(u' ')) {
            if (quote.isNull() && (c == u'\'' || c == u'"')) {
                out += QString(part).replace(name, QStringLiteral("\"\\1\""));
                part.clear();
                quote = c;
                out += c;
            } else if (!quote.isNull()) {
                out += c;
                if (c == quote)
                    quote = QChar();
            } else {
                part += c;
            }
        }
        out += QString(part).replace(name, QStringLiteral("\"\\1\""));
        return out.chopped(1);
    }

    // Runs one statement with bound values on a second connection; returns the new row's Id.
    qint64 Exec(const QString& statement, const QVariantList& values = {}) {
        QSqlQuery q(sql.Database());
        const QString text = Dialect(statement);
        if (values.isEmpty()) {
            EXPECT_TRUE(q.exec(text))
                << text.toStdString() << ": " << q.lastError().text().toStdString();
        } else {
            EXPECT_TRUE(q.prepare(text)) << text.toStdString();
            for (const QVariant& v : values)
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << text.toStdString() << ": "
                                  << q.lastError().text().toStdString();
        }
        return text.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
                   ? q.lastInsertId().toLongLong()
                   : 0;
    }

    QVariant Scalar(const QString& statement) {
        QSqlQuery q(sql.Database());
        const QString text = Dialect(statement);
        EXPECT_TRUE(q.exec(text)) << text.toStdString() << ": "
                                  << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    qint64 AddTemplate(const QString& name, QVariant pages = 1, QVariant orientation = 0) {
        return Exec(
            QStringLiteral("INSERT INTO Document (Name, PageCount, Orientetion) VALUES (?, ?, ?)"),
            {name, pages, orientation});
    }
    qint64 AddField(qint64 doc, const QString& name, const QVariant& value, int page = 1) {
        return Exec(QStringLiteral("INSERT INTO Values_ (Document_Id, VarName, VarValue, PageNum, "
                                   "\"Left\", Top, Height, Width, FontSize, FontName, FontBold, "
                                   "FontUnderline) VALUES (?, ?, ?, ?, 10, 20, 5, 50, 10, "
                                   "'Courier New', 0, 0)"),
                    {doc, name, value, page});
    }
    qint64 AddListDoc(qint64 doc, const QString& date, const QString& descript) {
        return Exec(
            QStringLiteral("INSERT INTO ListDoc (Document_Id, Date, Descript) VALUES (?, ?, ?)"),
            {doc, date + QStringLiteral(" 00:00:00"), descript});
    }
    qint64 AddValue(qint64 listDoc, qint64 field, const QString& value) {
        return Exec(QStringLiteral(
                        "INSERT INTO HistoryValue (ListDoc_Id, Values_Id, Value) VALUES (?, ?, ?)"),
                    {listDoc, field, value});
    }

    TempDir dir;
    std::unique_ptr<TestPgDatabase> server;  // before the connections that use it
    TADOConnection sql;
    ServicesDouble services;
    AppFrame frame{services};
    std::unique_ptr<TfData> data;
};

// A suite that runs on both stores: TEST_P, and QB_ON_BOTH_STORES(Suite) once.
class BothStores : public DataFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind Kind() const override { return GetParam(); }
};

#define QB_ON_BOTH_STORES(suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(StoreKind::File, StoreKind::Server), \
                             StoreName)
