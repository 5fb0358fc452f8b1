/*
 * Keeps a per-document "exact millimetres" flag in the optional FwTemplate table. Prepare must run
 * first: it sets available_ from whether the schema reports the FwTemplate extension missing, and
 * a Failure while checking counts as missing. When the table is missing, ExactMm reports false and
 * SetExactMm raises DatabaseError.
 */
#include "TemplateOptions.h"

#include "Connection.h"
#include "Failure.h"
#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

void TfTemplateOptions::Prepare() {
    QSqlDatabase db = connection_.Database();
    try {
        available_ = !Schema::MissingExtensions(db).contains(QLatin1String("FwTemplate"));
    } catch (const Failure&) {
        available_ = false;  // the templates keep the classic scale
    }
}

bool TfTemplateOptions::ExactMm(qint64 document) const {
    if (!available_)
        return false;
    QSqlQuery q(connection_.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT \"ExactMm\" FROM \"FwTemplate\" WHERE \"Document_Id\" = ?"));
    q.addBindValue(document);
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
    // A document with no row reads as false; only a stored 1 is true.
    return q.next() && q.value(0).toInt() == 1;
}

void TfTemplateOptions::SetExactMm(qint64 document, bool exact) {
    if (!available_)
        throw DatabaseError(
            QStringLiteral("В базе данных нет таблицы FwTemplate: выбор «Точные миллиметры» "
                           "нельзя сохранить."));
    QSqlQuery q(connection_.Database());
    // The statement inserts the document's row or, when one with this Document_Id exists, replaces
    // its flag. ON CONFLICT needs a unique constraint on Document_Id.
    q.prepare(QStringLiteral(
        "INSERT INTO \"FwTemplate\" (\"Document_Id\", \"ExactMm\") VALUES (?, ?) "
        "ON CONFLICT (\"Document_Id\") DO UPDATE SET \"ExactMm\" = excluded.\"ExactMm\""));
    q.addBindValue(document);
    q.addBindValue(exact ? 1 : 0);
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
}
