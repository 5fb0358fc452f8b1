/*
 * Prints one-page templates from the preview window TfPrintRep through the engine's print dialog,
 * and checks the PDF that results with poppler-utils. The output goes either onto a queue of a
 * private CUPS scheduler shared by the suite or into a PDF file. The checks cover page size, where
 * each word lies and the number of copies, and the outlines of a test print are rendered to pixels
 * and measured. SetUp skips when there is no cupsd or no poppler-utils, but fails when cupsd is
 * installed and the process runs as root. Each test stores its template with Open, then drives the
 * windows through WhenShown handlers registered before the action that shows them.
 */
#include "CupsPrinter.h"
#include "CupsScheduler.h"
#include "DataFixture.h"
#include "DesktopPrinters.h"
#include "Engine.h"
#include "MmConversion.h"
#include "PdfReader.h"
#include "Preview.h"
#include "PrintForm.h"
#include "PrintRep.h"
#include "Printer.h"
#include "Printing.h"
#include "ProgressForm.h"
#include "TempDir.h"
#include "TextEngine.h"
#include "WhenShown.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <cmath>
#include <functional>

namespace {

// Where the engine puts a field's text: its millimetres in page units at 92 per inch, plus the
// object's inner gap, in points of the printed sheet.
double Points(int mm, int gap) {
    // Example: 12 mm with gap 2 is nearbyint(43.46) = 43 units, plus 2 = 45, and 45 × 72 / 91.63 ≈
    // 35.36 points on the sheet.
    const double units = std::nearbyint(mm * 92.0 / 25.4) + gap;
    return units * 72 / (93 / 1.015);
}

// The tolerance for every word's position: half a millimetre in points, about 1.42.
constexpr double kHalfMillimetre = 72 / 25.4 / 2;

// A word to print and its field's left and top in millimetres; Open stores them and ExpectPlaced
// looks for them.
struct Placed {
    QString word;
    int left;
    int top;
};

// A template printed from the preview window's "Печать" on a real spooler: the scheduler of
// the test's own with its cups-pdf queue, and the "Файл PDF" printer beside it.
class PrintRepCups : public DataFixture {
protected:
    // One scheduler serves the whole suite: it is made before the first test and removed after the
    // last. Each test's SetUp only asks whether it runs.
    static void SetUpTestSuite() { scheduler = std::make_unique<CupsScheduler>(); }
    static void TearDownTestSuite() { scheduler.reset(); }

    void SetUp() override {
        DataFixture::SetUp();
        // Without a running scheduler nothing can be printed. As root with cupsd installed that is
        // a failure; otherwise the test is skipped with the scheduler's reason.
        if (!scheduler->Running()) {
            if (scheduler->Installed() && ::geteuid() == 0)
                FAIL() << scheduler->Error().toStdString();
            GTEST_SKIP() << "skipped: no cupsd (" << scheduler->Error().toStdString() << ")";
        }
        if (!PdfToolsInstalled())
            GTEST_SKIP() << "skipped: no poppler-utils";
        // The engine takes ownership of the printers, so a raw pointer is kept to reach them
        // later. The PDF printer's file question is answered with a fixed name in the test's
        // folder, to which the tests expect ".pdf" to be added.
        auto printers = std::make_unique<DesktopPrinters>();
        desktop = printers.get();
        desktop->AskFileName = [this] { return dir.file(QStringLiteral("бланк")); };
        engine = std::make_unique<TfrEngine>(std::move(printers));
        // services.boxes collects every message box shown. The tests treat each one as a failure
        // unless they expect it.
        engine->State().Services = &services;
        frStartTextLayer(*engine);
        frStartProgressWindow(*engine);
        frStartPreview(*engine);
        frStartPrinting(*engine);
    }

    // A one-page template of that orientation with the words at their places.
    void Open(int orientation, const QList<Placed>& words) {
        // The template gets one list document. Each word becomes a field on page 1, height 10 and
        // width 60 at font size 12, with the word as both the field's name and its value.
        const qint64 doc = AddTemplate(QStringLiteral("Бланк"), 1, orientation);
        const qint64 list = AddListDoc(doc, QStringLiteral("2024-05-01"), QStringLiteral("Бланк"));
        for (const Placed& p : words) {
            const qint64 field =
                Exec(QStringLiteral("INSERT INTO Values_ (Document_Id, VarName, VarValue, PageNum, "
                                    "\"Left\", Top, Height, Width, FontSize, FontName) "
                                    "VALUES (?, ?, '', 1, ?, ?, 10, 60, 12, 'Arial')"),
                     {doc, p.word, p.left, p.top});
            AddValue(list, field, p.word);
        }
        OpenModule();
        // The window is built only after the rows are stored and the module is opened, on that
        // data module.
        window = std::make_unique<TfPrintRep>(frame, *data);
    }

    // Builds, shows and prints on the printer named, then closes the preview.
    void PrintOn(const QString& printerName) {
        // The handlers nest. Once the preview is shown, the print form's handler is registered,
        // and only then is TBItem1 triggered, so the handler is waiting when the form appears. It
        // picks the printer by its listed name and presses Button1. After that TBItem3 closes the
        // preview and BuildAndShow returns.
        WhenShown<TfPrintRep>([printerName](TfPrintRep& w) {
            WhenShown<TfrPrintForm>([printerName](TfrPrintForm& form) {
                const int index = form.CB1->findText(printerName);
                ASSERT_GE(index, 0);
                form.CB1->setCurrentIndex(index);
                form.Button1->click();
            });
            w.TBItem1->trigger();
            w.TBItem3->trigger();
        });
        window->BuildAndShow();
    }

    void ExpectPlaced(const QString& pdf, int orientation, const QList<Placed>& words) {
        // The PDF must hold one A4 page in points, 210 × 297 mm being 595.3 × 841.9, swapped for
        // landscape, within half a point.
        const QList<QSizeF> sizes = PdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1);
        const QSizeF a4 = orientation == 0 ? QSizeF(595.3, 841.9) : QSizeF(841.9, 595.3);
        EXPECT_NEAR(sizes[0].width(), a4.width(), 0.5);
        EXPECT_NEAR(sizes[0].height(), a4.height(), 0.5);
        for (const Placed& p : words) {
            SCOPED_TRACE(p.word.toStdString());
            const auto box = PdfWordBox(pdf, p.word);
            ASSERT_TRUE(box.has_value());
            // The left edge carries the object's inner gap of 2 units and the top edge a gap of 1,
            // as Points adds them.
            EXPECT_NEAR(box->left(), Points(p.left, 2), kHalfMillimetre);
            EXPECT_NEAR(box->top(), Points(p.top, 1), kHalfMillimetre);
        }
    }

    // Static so that the scheduler outlives each test; it is defined below the class.
    static std::unique_ptr<CupsScheduler> scheduler;
    DesktopPrinters* desktop{nullptr};
    std::unique_ptr<TfrEngine> engine;
    std::unique_ptr<TfPrintRep> window;
};

std::unique_ptr<CupsScheduler> PrintRepCups::scheduler;

// Words near the corners and the middle of each orientation's sheet, so a wrong scale or a wrong
// orientation moves at least one of them.
const QList<Placed> kPortrait = {{QStringLiteral("Слева"), 12, 20},
                                 {QStringLiteral("Середина"), 100, 150},
                                 {QStringLiteral("Справа"), 180, 280}};
const QList<Placed> kLandscape = {{QStringLiteral("Слева"), 12, 20},
                                  {QStringLiteral("Середина"), 150, 100},
                                  {QStringLiteral("Справа"), 260, 190}};

class PrintRepCupsOrientation : public PrintRepCups, public ::testing::WithParamInterface<int> {};

TEST_P(PrintRepCupsOrientation, TextLandsWhereTheTemplatePutsItOnTheQueue) {
    const int orientation = GetParam();
    const QList<Placed>& words = orientation == 0 ? kPortrait : kLandscape;
    Open(orientation, words);
    PrintOn(CupsScheduler::Queue);
    // Any message box shown while printing is a failure, reported with its text.
    for (const auto& box : services.boxes)
        ADD_FAILURE() << box.text.toStdString();
    // The desktop printers' queues are taken as CupsPrinter to get the id of the job just sent.
    // The scheduler is then polled for up to 60 s until that job is done.
    auto& cups = dynamic_cast<CupsPrinter&>(desktop->Queues());
    const QString job = cups.LastJob();
    ASSERT_FALSE(job.isEmpty());
    ASSERT_TRUE(scheduler->WaitUntilDone(job, 60000));
    // The job-state attribute is compared as its raw four bytes, so the job must end in exactly
    // that state.
    EXPECT_EQ(scheduler->JobAttribute(job, "job-state"), QByteArray("\0\0\0\x09", 4));
    ExpectPlaced(scheduler->JobDocument(job), orientation, words);
}

TEST_P(PrintRepCupsOrientation, TextLandsWhereTheTemplatePutsItInAPdfFile) {
    const int orientation = GetParam();
    const QList<Placed>& words = orientation == 0 ? kPortrait : kLandscape;
    Open(orientation, words);
    PrintOn(DesktopPrinters::PdfPrinterName());
    for (const auto& box : services.boxes)
        ADD_FAILURE() << box.text.toStdString();
    // The PDF printer writes to the name AskFileName gave, with ".pdf" added.
    ExpectPlaced(dir.file(QStringLiteral("бланк.pdf")), orientation, words);
}

// "Файл PDF" holds every copy a printer would print, and a request that prints no page writes
// no file and says so.
TEST_F(PrintRepCups, APdfFileHoldsEveryCopyAndNothingWhenNoPagePrints) {
    // Three copies, not collated, of a one-page template must give a PDF of three pages. The
    // second request asks for even pages only, and a one-page template has none.
    Open(0, kPortrait);
    WhenShown<TfPrintRep>([this](TfPrintRep& w) {
        WhenShown<TfrPrintForm>([](TfrPrintForm& form) {
            form.CB1->setCurrentIndex(form.CB1->findText(DesktopPrinters::PdfPrinterName()));
            form.E1->setText(QStringLiteral("3"));
            form.CollateCB->setChecked(false);
            form.Button1->click();
        });
        w.TBItem1->trigger();

        // The second request gets a new name, so a file it wrote could not be mistaken for the
        // first one.
        desktop->AskFileName = [this] { return dir.file(QStringLiteral("пусто")); };
        WhenShown<TfrPrintForm>([](TfrPrintForm& form) {
            form.CB2->setCurrentIndex(frEvenPages);
            form.Button1->click();
        });
        w.TBItem1->trigger();
        w.TBItem3->trigger();
    });
    window->BuildAndShow();
    EXPECT_EQ(PdfPageSizes(dir.file(QStringLiteral("бланк.pdf"))).size(), 3);
    // Only the second request shows a box, and that box is the no-pages message.
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_EQ(services.boxes[0].text, QStringLiteral("Нет страниц для печати"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("пусто.pdf"))));
}

// The first dark run on a row of a page rendered at `dpi`, between two x in millimetres: its
// centre in millimetres, or a negative number when there is none.
double DarkRunMm(const QImage& page, double dpi, double yMm, double fromMm, double toMm) {
    const double perMm = dpi / 25.4;
    const int y = qRound(yMm * perMm);
    int first = -1;
    int last = -1;
    // Rows and columns come from millimetres rounded at the given resolution. The scan stops at
    // the first light pixel after a dark one, so only the first run counts.
    for (int x = qRound(fromMm * perMm); x <= qRound(toMm * perMm); ++x) {
        if (qGray(page.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0) {
            break;
        }
    }
    // The run covers pixels first to last, and its centre is (first + last + 1) / 2. For example,
    // first 100 and last 103 span edges 100 to 104, so the centre is 102, which at 600 dpi (23.62
    // per mm) is 4.32 mm.
    return first < 0 ? -1 : (first + last + 1) / 2.0 / perMm;
}

// "Пробная печать (рамки полей)": each field's frame where the field prints, its name above,
// its value in its place, through the print dialog's queue.
TEST_F(PrintRepCups, TheTestPrintOutlinesEveryFieldWhereItPrints) {
    // This template is marked for exact millimetres, so its fields lie at the MmToUnits(Exact, …)
    // positions checked below.
    const qint64 doc = AddTemplate(QStringLiteral("Бланк"), 1, 0);
    Exec(QStringLiteral("INSERT INTO FwTemplate (Document_Id, ExactMm) VALUES (?, 1)"), {doc});
    const qint64 list = AddListDoc(doc, QStringLiteral("2024-05-01"), QStringLiteral("Пробный"));
    // Field names are "имя" plus the word, so the name and the value print as different words that
    // PdfWordBox can tell apart.
    const QList<Placed> fields = {{QStringLiteral("Слева"), 12, 20},
                                  {QStringLiteral("Середина"), 100, 150},
                                  {QStringLiteral("Пусто"), 150, 250}};
    for (const Placed& p : fields) {
        const qint64 field =
            Exec(QStringLiteral("INSERT INTO Values_ (Document_Id, VarName, VarValue, PageNum, "
                                "\"Left\", Top, Height, Width, FontSize, FontName) "
                                "VALUES (?, ?, '', 1, ?, ?, 10, 40, 12, 'Arial')"),
                 {doc, QStringLiteral("имя") + p.word, p.left, p.top});
        // A field without a value is outlined too.
        if (p.word != QStringLiteral("Пусто"))
            AddValue(list, field, p.word);
    }
    OpenModule();
    window = std::make_unique<TfPrintRep>(frame, *data);
    QString calibration;
    WhenShown<TfPrintRep>([&](TfPrintRep& w) {
        WhenShown<TfrPrintForm>([&](TfrPrintForm& form) {
            // The calibration label and button follow the chosen printer: empty and disabled for
            // the PDF printer, filled in for the queue. The queue's label is kept so it can be
            // checked after the window closes.
            form.CB1->setCurrentIndex(form.CB1->findText(DesktopPrinters::PdfPrinterName()));
            // A file has no calibration.
            EXPECT_EQ(form.CalibrationLabel->text(), QString());
            EXPECT_FALSE(form.CalibrationButton->isEnabled());
            form.CB1->setCurrentIndex(form.CB1->findText(CupsScheduler::Queue));
            calibration = form.CalibrationLabel->text();
            EXPECT_TRUE(form.CalibrationButton->isEnabled());
            form.Button1->click();
        });
        // TBTestPrint starts the test print with outlines, and its job goes to the chosen queue.
        w.TBTestPrint->trigger();
        w.TBItem3->trigger();
    });
    window->BuildAndShow();
    for (const auto& box : services.boxes)
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(calibration, QStringLiteral("калибровка: нет"));
    auto& cups = dynamic_cast<CupsPrinter&>(desktop->Queues());
    const QString job = cups.LastJob();
    ASSERT_FALSE(job.isEmpty());
    ASSERT_TRUE(scheduler->WaitUntilDone(job, 60000));
    // The job is named after the list document, with the test print's mark added.
    EXPECT_EQ(scheduler->JobAttribute(job, "job-name"),
              QStringLiteral("Пробный — пробная печать").toUtf8());
    const QString pdf = scheduler->JobDocument(job);

    QProcess render;
    // pdftoppm renders the job's page in grey at 600 dpi into a single file, page.pgm, in the
    // test's folder.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                  QStringLiteral("-singlefile"), pdf, dir.file(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImageReader::setAllocationLimit(0);  // a sheet at 600 dpi
    const QImage page(dir.file(QStringLiteral("page.pgm")));
    ASSERT_FALSE(page.isNull());
    // The engine stretches the page's whole units over the A4 sheet.
    const double mmPerUnitX = 210 / std::round(210 * frUnitsPerInch / 25.4);
    const double mmPerUnitY = 297 / std::round(297 * frUnitsPerInch / 25.4);
    for (const Placed& p : fields) {
        SCOPED_TRACE(p.word.toStdString());
        const double left = MmToUnits(TfMmScale::Exact, p.left) * mmPerUnitX;
        const double top = MmToUnits(TfMmScale::Exact, p.top) * mmPerUnitY;
        // The frame's left and top lines, where the field's box lies.
        EXPECT_NEAR(DarkRunMm(page, 600, top + 5, left - 1.5, left + 0.4), left, 0.1);
        // The transform swaps x and y, so the frame's top line becomes a column and the same row
        // scan finds it, 20 mm to the right of the left edge.
        EXPECT_NEAR(DarkRunMm(page.transformed(QTransform(0, 1, 1, 0, 0, 0)), 600, left + 20,
                              top - 1.5, top + 0.2),
                    top, 0.1);
        // The value, where the field prints it (its text's inset inside the box), and the name
        // above the frame, starting as far in.
        const auto value = PdfWordBox(pdf, p.word);
        // The empty field prints no value, yet its name and outline must still appear.
        EXPECT_EQ(value.has_value(), p.word != QStringLiteral("Пусто"));
        const auto name = PdfWordBox(pdf, QStringLiteral("имя") + p.word);
        ASSERT_TRUE(name.has_value());
        // PDF points become millimetres by 25.4 / 72. The name must lie above the top line,
        // allowing 0.3 mm, and start at the same inset as the value.
        EXPECT_LT(name->bottom() * 25.4 / 72, top + 0.3);
        EXPECT_NEAR(name->left() * 25.4 / 72, left + 0.69, 0.1);
        if (value) {
            EXPECT_NEAR(value->left() * 25.4 / 72, left + 0.69, 0.1);
        }
    }
}

// Parameter 0 is portrait and 1 is landscape, for both the queue test and the PDF file test.
INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, PrintRepCupsOrientation, ::testing::Values(0, 1));

}  // namespace
