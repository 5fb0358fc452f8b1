/*
 * Runs the program's jobs from the command line. Parse turns the arguments into Options and checks
 * that each option belongs to the chosen job. Run then either prints the usage or hands the
 * options to Steps. Steps follows one fixed order: pick and open the database read-only, then
 * either list its templates or choose a document, start the engine on a PDF file or a desktop
 * printer, build and prepare the report, check the page list and send the pages out. Any step ends
 * the run by throwing a Stop or by letting another exception through, and Run turns whatever
 * arrives into one line on standard error and an exit code.
 */
#include "CommandLine.h"

#include "AppFrame.h"
#include "AsideFile.h"
#include "Connection.h"
#include "CupsPrinter.h"
#include "Data.h"
#include "DesktopPrinters.h"
#include "Engine.h"
#include "Failure.h"
#include "Page.h"
#include "PdfFilePrinter.h"
#include "PreparedPages.h"
#include "Printing.h"
#include "Report.h"
#include "ReportBuilder.h"
#include "StderrServices.h"
#include "TextEngine.h"
#include "WordsLibrary.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using Stop = CommandLine::Stop;

// The run's job and its settings as Parse leaves them. Document and printer are optional so that
// an option left out differs from an empty value; for copies and pages, Parse keeps its own flags
// of whether they were given.
struct Options {
    enum class Job { None, Help, List, Export, Print };
    Job job{Job::None};
    QString file;
    std::optional<QString> document;
    std::optional<QString> printer;
    int copies{1};
    QString pages;
    // --database: a server's URL or a file instead of Quillbox.mdb in the working folder.
    QString database;
    // A warning of the preparation ends the run.
    bool strict{false};
    // Pages go to the printer without its calibration.
    bool noCalibration{false};
};

// Wraps a value in guillemets so that empty or space-padded input stays visible in a message.
QString Quoted(const QString& text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Reads the arguments left to right from index 1, skipping the program's name. An option taking a
// value consumes the next argument, and a later repeat of an option overwrites the earlier one.
// The cross checks run only after the loop, so options may come in any order: "--copies 2 --print"
// passes, "--copies 2 --list" fails.
Options Parse(const QStringList& arguments) {
    Options o;
    bool copiesGiven = false;
    bool pagesGiven = false;
    // The same job may be named twice (--print --print), but two different jobs end the run,
    // whichever comes first.
    auto setJob = [&](Options::Job job, const QString& option) {
        if (o.job != Options::Job::None && o.job != job)
            throw Stop{CommandLine::BadArguments,
                       QStringLiteral("параметр %1 нельзя сочетать с другим заданием").arg(option)};
        o.job = job;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Advances the loop's own index through the reference capture, so the value is never read
        // again as an option; "--printer" as the last argument has no value and ends the run.
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw Stop{CommandLine::BadArguments,
                           QStringLiteral("после %1 нужно значение").arg(a)};
            return arguments[++i];
        };
        if (a == u"--help" || a == u"-h") {
            setJob(Options::Job::Help, a);
        } else if (a == u"--list") {
            setJob(Options::Job::List, a);
        } else if (a == u"--export-pdf") {
            setJob(Options::Job::Export, a);
            o.file = value();
        } else if (a == u"--print") {
            setJob(Options::Job::Print, a);
        } else if (a == u"--document") {
            o.document = value();
        } else if (a == u"--printer") {
            o.printer = value();
        } else if (a == u"--copies") {
            const QString text = value();
            bool ok = false;
            // Spaces around the number are allowed: " 3 " gives 3, while "abc", "0" and "1000" all
            // end with BadCopies.
            o.copies = text.trimmed().toInt(&ok);
            if (!ok || o.copies < 1 || o.copies > 999)
                throw Stop{CommandLine::BadCopies,
                           QStringLiteral("неверное число копий %1: нужно целое число от 1 до 999")
                               .arg(Quoted(text))};
            copiesGiven = true;
        } else if (a == u"--pages") {
            o.pages = value();
            pagesGiven = true;
        } else if (a == u"--strict") {
            o.strict = true;
        } else if (a == u"--no-calibration") {
            o.noCalibration = true;
        } else if (a == u"--database") {
            o.database = value();
            // A value of only spaces is refused here rather than passed on as a database name.
            if (o.database.trimmed().isEmpty())
                throw Stop{CommandLine::BadArguments,
                           QStringLiteral("после --database нужен адрес или файл базы данных")};
        } else {
            // Anything unknown ends the run, including a bare value such as a file name given
            // without its option.
            throw Stop{CommandLine::BadArguments,
                       QStringLiteral("неизвестный параметр %1 (см. --help)").arg(Quoted(a))};
        }
    }
    const bool print = o.job == Options::Job::Print;
    const bool output = print || o.job == Options::Job::Export;
    if (o.job == Options::Job::None)
        throw Stop{
            CommandLine::BadArguments,
            QStringLiteral("не указано задание: --list, --export-pdf или --print (см. --help)")};
    // Each misplaced option is refused rather than ignored, so a job never runs while silently
    // dropping settings the user gave.
    if ((o.printer && !print) || (copiesGiven && !print) || (o.noCalibration && !print))
        throw Stop{
            CommandLine::BadArguments,
            QStringLiteral("--printer, --copies и --no-calibration относятся только к --print")};
    if ((o.document || pagesGiven || o.strict) && !output)
        throw Stop{CommandLine::BadArguments,
                   QStringLiteral(
                       "--document, --pages и --strict относятся только к --export-pdf и --print")};
    // Checked after trimming, so a file name made only of spaces fails here and not when the file
    // is written.
    if (o.job == Options::Job::Export && o.file.trimmed().isEmpty())
        throw Stop{CommandLine::BadArguments, QStringLiteral("не указано имя файла PDF")};
    return o;
}

// Converts to the locale's 8-bit encoding and flushes at once, so a listing or the usage text is
// out before any later line on standard error.
void WriteOut(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Every template with its documents for printing.
void List(TfData& data) {
    // The whole listing is built first and written once: a line per template, then an indented
    // line per document of that template, dated as day.month.year.
    QString out;
    data.Document.First();
    while (!data.Document.Eof()) {
        out += QStringLiteral("Шаблон %1: %2 (страниц: %3, %4)\n")
                   .arg(data.DocumentId.AsString(), data.DocumentName.AsString(),
                        data.DocumentPageCount.AsString(), data.DocumentOrientName.AsString());
        if (data.ListDoc.IsEmpty())
            out += QStringLiteral("  документов для печати нет\n");
        // ListDoc is rewound and walked again for each template row in turn.
        data.ListDoc.First();
        while (!data.ListDoc.Eof()) {
            out +=
                QStringLiteral("  %1  %2  %3\n")
                    .arg(
                        data.ListDocId.AsString(),
                        data.ListDocDate.AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")),
                        data.ListDocDescript.AsString());
            data.ListDoc.Next();
        }
        data.Document.Next();
    }
    // Checked after the loop, which ran no rows for an empty Document table, so the output becomes
    // this one line.
    if (data.Document.IsEmpty())
        out = QStringLiteral("Шаблонов нет\n");
    WriteOut(out);
}

// Makes the document for printing with this number current, with its template.
void LocateDocument(TfData& data, const QString& id) {
    bool ok = false;
    // Only a positive whole number can match; "abc", "0" or "-3" go straight to the NoDocument
    // stop without a search.
    const int key = id.trimmed().toInt(&ok);
    if (ok && key > 0) {
        data.Document.First();
        // Each template is made current in turn and its documents are searched by Id. The search
        // stops at the first match, leaving that template and that document as the current rows; a
        // document of the third template is found after two templates without it.
        while (!data.Document.Eof()) {
            if (data.ListDoc.LocateRow(QStringLiteral("Id"), {key}))
                return;
            data.Document.Next();
        }
    }
    throw Stop{
        CommandLine::NoDocument,
        QStringLiteral("нет документа для печати с номером %1 (см. --list)").arg(Quoted(id))};
}

// The printer of the run, among the desktop printers; the file printer needs a window.
void ChoosePrinter(TfrEngine& engine, const std::optional<QString>& name) {
    TfrPrinter& printer = engine.Printer();
    QStringList names = printer.PrinterNames();
    // The names offered are the full list without the virtual printer and the PDF file printer,
    // while SelectPrinter still takes indices in the full list. Example: a full list A, B, C with
    // the virtual printer at 0 and B as the PDF printer leaves only C, which is selected by its
    // full index 2.
    names.removeAt(printer.VirtualPrinterIndex());
    names.removeAll(DesktopPrinters::PdfPrinterName());
    // With no --printer the current printer stays, unless it is the virtual or the PDF one; then
    // the first remaining printer is taken.
    if (!name) {
        if (names.isEmpty())
            throw Stop{CommandLine::NoPrinter, QStringLiteral("в системе нет ни одного принтера")};
        if (printer.IsVirtual() || printer.DeviceName() == DesktopPrinters::PdfPrinterName())
            printer.SelectPrinter(printer.PrinterNames().indexOf(names.first()));
        return;
    }
    // Asked for by name, the PDF printer is refused with a pointer to --export-pdf.
    if (*name == DesktopPrinters::PdfPrinterName())
        throw Stop{CommandLine::NoPrinter,
                   QStringLiteral("принтер %1 доступен только в окне программы; для файла PDF: "
                                  "--export-pdf ФАЙЛ")
                       .arg(Quoted(*name))};
    // A name is accepted only if it is among the filtered names, so the virtual printer cannot be
    // chosen by name either.
    const int index = names.contains(*name) ? printer.PrinterNames().indexOf(*name) : -1;
    if (index < 0)
        throw Stop{CommandLine::NoPrinter,
                   names.isEmpty()
                       ? QStringLiteral("нет принтера %1: в системе нет ни одного принтера")
                             .arg(Quoted(*name))
                       : QStringLiteral("нет принтера %1; принтеры: %2")
                             .arg(Quoted(*name), names.join(QStringLiteral(", ")))};
    printer.SelectPrinter(index);
}

// One run of a job, step by step; a step that fails ends the run with a Stop.
class Steps {
public:
    // options is held by reference, and Run keeps it alive for the whole of Go. frame_ is built
    // from the run's services and titled before anything can report through it.
    Steps(const Options& options, StderrServices& services)
        : options_(options), exporting_(options.job == Options::Job::Export), frame_(services) {
        frame_.Title = QStringLiteral("Formwright");
    }

    // The database comes from --database, else the environment variable, else the file in the
    // working folder. When exporting, a file database is compared with the PDF's name before
    // anything is opened; a server URL has no file that could be written over. Listing returns
    // before the engine starts, so it needs no printer.
    void Go(const QString& executablePath) {
        chosen_ = options_.database.isEmpty() ? qEnvironmentVariable("QUILLBOX_DATABASE")
                                              : options_.database;
        if (chosen_.isEmpty()) {
            // Even a run that does not export looks for the default file here, so a missing file
            // stops the run with NoDatabase before opening.
            const QString database = FindDatabase();
            if (exporting_)
                RefuseToWriteOver(database);
        } else if (exporting_ && !TADOConnection::IsServerUrl(chosen_)) {
            RefuseToWriteOver(chosen_);
        }
        OpenDatabase(executablePath);
        if (options_.job == Options::Job::List) {
            List(*data_);
            return;
        }
        ChooseDocument();
        StartEngine();
        BuildAndPrepare();
        CheckPageList();
        Output();
    }

private:
    // Quillbox.mdb in the working folder, which must exist.
    static QString FindDatabase() {
        const QString cwd = QDir::currentPath();
        const QString database = cwd + QStringLiteral("/Quillbox.mdb");
        // The folder in the message uses the platform's own path separators.
        if (!QFileInfo::exists(database))
            throw Stop{CommandLine::NoDatabase,
                       QStringLiteral("не найден файл базы данных Quillbox.mdb в папке %1")
                           .arg(QDir::toNativeSeparators(cwd))};
        return database;
    }

    // The report never goes over the database, by whatever name the file is given.
    void RefuseToWriteOver(const QString& database) const {
        if (frSameFile(options_.file, database))
            throw Stop{CommandLine::NotWritten,
                       QStringLiteral("файл %1 - это база данных программы; отчет в него не "
                                      "записывается")
                           .arg(Quoted(options_.file))};
    }

    // Read only: the command line never changes the database.
    void OpenDatabase(const QString& executablePath) {
        // The data module reports through the frame. The connection is marked read-only before
        // DataModuleCreate runs.
        data_ = std::make_unique<TfData>(frame_);
        data_->Database = chosen_;
        data_->Con.ReadOnly = true;
        data_->DataModuleCreate(executablePath);
        // A failed open does not throw here: the frame marks itself terminated, and the empty
        // message keeps Run from writing a second line.
        if (frame_.Terminated())
            throw Stop{CommandLine::NoDatabase, QString()};  // the data module has said why
    }

    void ChooseDocument() {
        // Without --document, the rows that are current after opening are used; an empty ListDoc
        // leaves nothing to print.
        if (options_.document)
            LocateDocument(*data_, *options_.document);
        else if (data_->ListDoc.IsEmpty())
            throw Stop{CommandLine::NoDocument,
                       QStringLiteral("нет ни одного документа для печати")};
    }

    // The engine on the file printer or on the desktop's printers.
    void StartEngine() {
        // The engine takes ownership of the system printer. file_ keeps a plain pointer to the PDF
        // printer for Finish, usable while engine_ lives.
        std::unique_ptr<SystemPrinter> system;
        if (exporting_) {
            auto pdf = std::make_unique<PdfFilePrinter>(options_.file);
            file_ = pdf.get();
            system = std::move(pdf);
        } else {
            auto desktop = std::make_unique<DesktopPrinters>();
            // Calibration is set only when the desktop's queues are CUPS ones; with other queues
            // --no-calibration changes nothing here.
            if (auto* cups = dynamic_cast<CupsPrinter*>(&desktop->Queues()))
                cups->SetCalibrated(!options_.noCalibration);
            system = std::move(desktop);
        }
        engine_ = std::make_unique<TfrEngine>(std::move(system));
        // The services live in frame_, which is declared before engine_ and so outlives it.
        engine_->State().Services = &frame_.Services();
        InstallWordsLibrary(frStartTextLayer(*engine_));
        frStartPrinting(*engine_);
        // The printer is chosen last, after frStartPrinting, among the engine's own printer list.
        if (!exporting_)
            ChoosePrinter(*engine_, options_.printer);
    }

    // The database is done with once the report is built: its tables go before the
    // preparation, the design pages once they are prepared.
    void BuildAndPrepare() {
        report_ = std::make_unique<TfrReport>();
        report_->setObjectName(QStringLiteral("Report"));
        // The builder keeps the current rows the report may name ("fData.ListDoc.Descript")
        // after the data module has gone.
        builder_ = std::make_unique<TfReportBuilder>(*data_, *report_);
        // Build failures become BuildFailed with the builder's message; other exceptions pass on
        // to Run unchanged.
        try {
            builder_->Build();
        } catch (const Failure& e) {
            throw Stop{CommandLine::BuildFailed, e.Message()};
        }
        // The database is closed here, before preparation; whatever the report names afterwards
        // comes from what the builder kept.
        data_.reset();
        if (!report_->Prepare())
            throw Stop{CommandLine::BuildFailed, QString()};  // the engine's box has said why
        // The design pages are dropped once prepared, leaving PreparedPages as the only source for
        // output.
        report_->Pages.ClearAll();
        // Warnings are reported, and --strict applied, before the page count is checked, so a
        // strict run with warnings ends with Warned even if the report has no pages.
        ReportWarnings();
        pageCount_ = report_->PreparedPages->Count();
        if (pageCount_ == 0)
            throw Stop{CommandLine::BuildFailed, QStringLiteral("в отчете нет страниц")};
    }

    // What will not print as the template means it, one line each; with --strict the end.
    void ReportWarnings() const {
        // Each warning gets its own line whether or not --strict is set, so a strict run still
        // shows why it refused.
        const auto& warnings = frTextEngine().Warnings.List();
        for (const TfrPrintWarning& warning : warnings)
            WriteErrorLine(QStringLiteral("предупреждение: ") + warning.Text);
        if (options_.strict && !warnings.empty())
            throw Stop{CommandLine::Warned,
                       QStringLiteral("отчет не выведен: есть предупреждения, а задан --strict")};
    }

    void CheckPageList() const {
        // A list that is empty or only spaces means every page and is not parsed.
        if (options_.pages.trimmed().isEmpty())
            return;
        QList<int> selected;
        try {
            // Checked against the prepared page count before any page is sent; Output later passes
            // the same text to the engine.
            selected = frParsePageList(options_.pages, pageCount_);
        } catch (const Failure&) {
            throw Stop{CommandLine::BadPageList,
                       QStringLiteral("неверный список страниц %1: нужны номера и диапазоны "
                                      "страниц через запятую, например 1,3,5-12")
                           .arg(Quoted(options_.pages))};
        }
        // A list that parses but selects none of the report's pages is told apart from one that
        // does not parse, and its message gives the page total.
        if (selected.isEmpty())
            throw Stop{CommandLine::BadPageList,
                       QStringLiteral("в списке %1 нет страниц отчета (всего %2)")
                           .arg(Quoted(options_.pages))
                           .arg(pageCount_)};
    }

    // The pages to the printer or into the file, which takes its name only when complete.
    void Output() {
        // Progress is shown only when standard error is a terminal, so redirected output gets no
        // carriage-return lines.
        const bool progress = isatty(STDERR_FILENO);
        const int pageCount = pageCount_;
        // The lambda captures copies of the flag and the count instead of this; the leading
        // carriage return rewrites one line in place.
        report_->OnProgress = [progress, pageCount](int page) {
            if (progress)
                std::fputs(QStringLiteral("\rстраница %1 из %2")
                               .arg(page)
                               .arg(pageCount)
                               .toLocal8Bit()
                               .constData(),
                           stderr);
        };
        // The guard ends the progress line on every exit from Output, including a throw, so the
        // error line that follows starts on a line of its own.
        const auto endLine = qScopeGuard([progress] {
            if (progress)
                std::fputs("\n", stderr);
        });
        try {
            frPrintPreparedPages(*report_, options_.pages, options_.copies, report_->DefaultCollate,
                                 frAllPages);
            // Finish completes the PDF; when printing, file_ is null and this is skipped.
            if (file_)
                file_->Finish();
        } catch (const Failure& e) {
            throw Stop{exporting_ ? CommandLine::NotWritten : CommandLine::NotPrinted, e.Message()};
        }
        // Checked even when nothing threw: if no regular file stands under the name after Finish,
        // the run ends with NotWritten.
        if (file_ && !QFileInfo(options_.file).isFile())
            throw Stop{CommandLine::NotWritten,
                       QStringLiteral("не удалось записать файл %1").arg(Quoted(options_.file))};
    }

    // Members are destroyed in reverse order: builder_ before report_, report_ before engine_, and
    // data_ before the frame_ it was built with.
    const Options& options_;
    const bool exporting_;
    QString chosen_;  // the database named by --database or QUILLBOX_DATABASE
    AppFrame frame_;
    std::unique_ptr<TfData> data_;
    std::unique_ptr<TfrEngine> engine_;
    PdfFilePrinter* file_{nullptr};  // the engine's, when exporting
    std::unique_ptr<TfrReport> report_;
    std::unique_ptr<TfReportBuilder> builder_;  // goes before the report it built
    // Set once preparation succeeds; CheckPageList and the progress line both read it.
    int pageCount_{0};
};

}  // namespace

// Scans from index 1 and skips the value after --database, so a value beginning with "--" is not
// taken for an option. Example: "prog --database x" gives false, "prog --database x --list" gives
// true, and a bare "prog --database" gives true, because the option then counts by itself.
bool CommandLine::Wanted(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--database" && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (arguments[i].startsWith(QStringLiteral("--")) || arguments[i] == u"-h")
            return true;
    }
    return false;
}

QString CommandLine::ChosenDatabase(const QStringList& arguments) {
    // The last --database wins, as in Parse. at > 0 leaves out the program's own name.
    const int at = arguments.lastIndexOf(QStringLiteral("--database"));
    if (at > 0 && at + 1 < arguments.size())
        return arguments[at + 1];
    return qEnvironmentVariable("QUILLBOX_DATABASE");
}

// The offscreen platform is set only when neither an X nor a Wayland display is named, and it then
// replaces any QT_QPA_PLATFORM already in the environment.
void CommandLine::UseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void CommandLine::QuietQtMessages() {
    // The previous handler is kept in a static because the new handler must convert to a plain
    // function pointer and so cannot capture. Only critical and fatal messages reach it;
    // everything milder is dropped.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if ((type == QtCriticalMsg || type == QtFatalMsg) && previous)
                previous(type, context, message);
        });
}

QString CommandLine::Usage() {
    // The exit codes listed here are the values of CommandLine::Exit.
    return QStringLiteral(
        "Использование:\n"
        "  quillbox                       окно программы\n"
        "  quillbox --help                эта справка\n"
        "  quillbox --list                шаблоны и их документы для печати: номер, дата, "
        "описание\n"
        "  quillbox --export-pdf ФАЙЛ [--document НОМЕР] [--pages СПИСОК] [--strict]\n"
        "                                 отчет документа в файл PDF\n"
        "  quillbox --print [--printer ИМЯ] [--copies N] [--pages СПИСОК] [--document НОМЕР]\n"
        "                  [--strict] [--no-calibration]\n"
        "                                 отчет документа на принтер (по умолчанию системный)\n"
        "\n"
        "Без --document берется документ, который окно программы открывает первым.\n"
        "СПИСОК: номера и диапазоны страниц через запятую, например 1,3,5-12.\n"
        "N: число копий от 1 до 999. База данных: Quillbox.mdb в текущей папке; она только\n"
        "читается. Файл PDF пишется рядом и занимает свое имя, только когда готов.\n"
        "--database БАЗА (и в окне) или переменная QUILLBOX_DATABASE: другая база данных,\n"
        "файл или адрес PostgreSQL postgresql://пользователь@сервер:порт/база.\n"
        "Предупреждения (текст не помещается в поле, шрифт заменен, поле за краем листа)\n"
        "выводятся строками \"предупреждение: ...\"; с --strict отчет тогда не выводится.\n"
        "Калибровка принтера (окно печати, \"Калибровка...\") применяется и здесь;\n"
        "--no-calibration печатает без нее.\n"
        "\n"
        "Коды завершения:\n"
        "  0   успешно\n"
        "  1   другая ошибка (например, нехватка памяти)\n"
        "  2   неверные параметры\n"
        "  3   нет базы данных или ее нельзя прочитать\n"
        "  4   нет такого документа для печати\n"
        "  5   нет такого принтера\n"
        "  6   неверный список страниц\n"
        "  7   неверное число копий\n"
        "  8   ошибка построения отчета\n"
        "  9   файл не удалось записать\n"
        "  10  принтер не принял задание\n"
        "  11  есть предупреждения, а задан --strict\n"
        "  12  база данных занята другой программой\n");
}

// Rethrows the exception in flight and returns from the first catch that matches, trying them top
// to bottom. A Stop passes through with its message as it is, possibly empty. Messages of store
// errors and failures are squeezed to one line.
CommandLine::Stop CommandLine::StopForCurrentException() {
    try {
        throw;
    } catch (const Stop& stop) {
        return stop;
    } catch (const StoreError& e) {
        return {e.WhatFailed() == StoreError::Reason::Busy ? DatabaseBusy : NoDatabase,
                OneLine(e.Message())};
    } catch (const Failure& e) {
        return {OtherFailure, OneLine(e.Message())};
    } catch (const std::bad_alloc&) {
        return {OtherFailure, QStringLiteral("недостаточно памяти")};
    } catch (...) {
        return {OtherFailure, QStringLiteral("непредвиденная ошибка программы")};
    }
}

// Stops and every other exception end up in the single catch; an empty message means the line has
// already been written, as after a failed database open.
int CommandLine::Run(const QString& executablePath) {
    StderrServices services;
    try {
        const Options options = Parse(arguments_);
        // --help is answered before any database is looked for, so it works in any folder.
        if (options.job == Options::Job::Help) {
            WriteOut(Usage());
            return Success;
        }
        // Steps is a temporary, so its engine, report and database are torn down before Run
        // returns the code.
        Steps(options, services).Go(executablePath);
        return Success;
    } catch (...) {
        const Stop stop = StopForCurrentException();
        if (!stop.message.isEmpty())
            WriteErrorLine(stop.message);
        return stop.code;
    }
}
