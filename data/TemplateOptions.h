#pragma once

#include <QString>

class TADOConnection;

// What a template keeps beyond the four tables, in the program's own table FwTemplate: for now
// whether its millimetres are exact. A template without a row (every template stored before the
// table, or in a file that cannot take it) keeps the classic scale.
class TfTemplateOptions {
public:
    explicit TfTemplateOptions(TADOConnection& connection) : connection_(connection) {}

    // Called once the program's tables are made: finds whether the table is there.
    void Prepare();
    bool Available() const { return available_; }

    // The template's millimetres are exact.
    bool ExactMm(qint64 document) const;
    // Stores the choice for a template; one committed write. Raises DatabaseError with the
    // store's message on failure, and changes nothing then.
    void SetExactMm(qint64 document, bool exact);

private:
    TADOConnection& connection_;
    bool available_{false};
};
