/*
 * Command-line entry point that checks the command and its argument count, then either creates a
 * database through Schema or copies one database into another. Usage errors exit with 2, a caught
 * Failure exits with 1, and success exits with 0.
 */
#include "Failure.h"
#include "Schema.h"
#include "StoreCopy.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // value() returns an empty string when no command was given, so a bare invocation falls
    // through to the usage text.
    const QString command = args.value(1);
    // "sample" takes the same single argument as "create" and only sets the sample-data flag
    // passed to CreateDatabase.
    const bool create = command == QLatin1String("create") || command == QLatin1String("sample");
    // Any other command word is rejected here too, so args[2] and args[3] below are always in
    // range.
    if ((create && args.size() != 3) || (command == QLatin1String("copy") && args.size() != 4) ||
        (!create && command != QLatin1String("copy"))) {
        err << "Использование:\n"
               "  quillbox-db create БАЗА          новая база данных с таблицами программы\n"
               "  quillbox-db sample БАЗА          то же с образцом шаблона и документа\n"
               "  quillbox-db copy ИЗ В            вся база данных со всеми Id в другую\n"
               "БАЗА: файл (SQLite) или адрес базы данных PostgreSQL\n"
               "(postgresql://пользователь@сервер:порт/база). Новый файл не должен существовать;\n"
               "база данных на сервере для create - без таблиц программы, для copy - пустая\n"
               "или с таблицами без строк. copy пишет все в одной транзакции.\n";
        return 2;
    }
    try {
        if (create)
            Schema::CreateDatabase(args[2], command == QLatin1String("sample"));
        else
            CopyDatabase(args[2], args[3]);
    } catch (const Failure& e) {
        // Only Failure is caught and reported; any other exception leaves main uncaught.
        err << "quillbox-db: " << e.Message() << '\n';
        return 1;
    }
    return 0;
}
