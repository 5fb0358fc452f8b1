/*
 * Draws the calibration test sheet and runs the dialog that turns a user's ruler readings into a
 * stored calibration for one CUPS queue. CalibrationCrosses gives the cross positions both when
 * the sheet is drawn and when the dialog labels the nominal positions; each side derives them from
 * the sheet's physical size. The dialog keeps printedWith_, the calibration that was in force when
 * the last sheet was printed, because CalibrationFromCrosses needs it to separate the printer's
 * own error from the correction already applied. Compute fills the correction fields, the user may
 * also edit them, and accept stores whatever they show.
 */
#include "CalibrationWizard.h"

#include "Canvas.h"
#include "CupsPrinter.h"
#include "Failure.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
// The crosses stand this far in from two opposite corners; their arms are this long.
constexpr double kCrossInset = 20;
constexpr double kArm = 12;

// One decimal, with the Russian decimal comma: 20 gives "20,0".
QString Mm(double mm) {
    return QLocale(QLocale::Russian).toString(mm, 'f', 1);
}

// The arrow step matches the shown precision: 0.1 for one decimal, 0.01 otherwise. Acceleration
// speeds up a held arrow.
QDoubleSpinBox* SpinBox(double min, double max, int decimals, const QString& suffix,
                        QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setLocale(QLocale(QLocale::Russian));
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(decimals == 1 ? 0.1 : 0.01);
    box->setSuffix(suffix);
    box->setAccelerated(true);
    return box;
}

// A cross at `centre` (sheet millimetres): two arms with a tick every millimetre, longer every
// five, and its name beside it.
void DrawCross(Canvas& canvas, QPointF centre, const QString& name) {
    // Sheet millimetres become device pixels less the physical offset, because the canvas origin
    // is the printable area's corner while crosses are placed from the sheet's edge. At 300 dpi,
    // 20 mm is 236 px, and with a 50 px offset it is drawn at 186.
    const double perMm = canvas.DpiX() / kMmPerInch;
    const QPoint origin = canvas.PhysicalOffset();
    auto at = [&](double xMm, double yMm) {
        return QPoint(static_cast<int>(std::lround(xMm * perMm)) - origin.x(),
                      static_cast<int>(std::lround(yMm * perMm)) - origin.y());
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        const QPoint a = at(x1, y1);
        const QPoint b = at(x2, y2);
        canvas.MoveTo(a.x(), a.y());
        canvas.LineTo(b.x(), b.y());
    };
    CanvasPen pen;
    // A line about 0.1 mm wide, never under one pixel: 0.1 × 11.81 at 300 dpi rounds to 1.
    pen.width = std::max(1, static_cast<int>(std::lround(0.1 * perMm)));
    canvas.SetPen(pen);
    const double x = centre.x();
    const double y = centre.y();
    line(x - kArm, y, x + kArm, y);
    line(x, y - kArm, x, y + kArm);
    // One tick every millimetre out to the 12 mm arm ends, on both sides of both arms. Ticks at 5
    // and 10 mm are 2 mm long, the others 1 mm.
    for (int i = 1; i <= kArm; ++i) {
        const double tick = i % 5 == 0 ? 2 : 1;
        for (const int side : {-1, 1}) {
            line(x + side * i, y - tick / 2, x + side * i, y + tick / 2);
            line(x - tick / 2, y + side * i, x + tick / 2, y + side * i);
        }
    }
    CanvasFont font;
    font.size = 9;
    canvas.SelectFont(font);
    canvas.SetBackgroundMode(Canvas::Transparent);
    // The label sits 3 mm right of and below the centre and gives the nominal position that the
    // user compares with the ruler.
    const QPoint label = at(x + 3, y + 3);
    canvas.TextOut(label.x(), label.y(),
                   QStringLiteral("%1: X = %2, Y = %3 мм").arg(name, Mm(x), Mm(y)));
}

}  // namespace

// The second cross depends on the sheet size: A4 at 210 × 297 mm gives (190, 277).
TfCrossMeasurement CalibrationCrosses(QSizeF sheetMm) {
    TfCrossMeasurement crosses;
    crosses.NominalFirst = {kCrossInset, kCrossInset};
    crosses.NominalSecond = {sheetMm.width() - kCrossInset, sheetMm.height() - kCrossInset};
    return crosses;
}

void DrawCalibrationSheet(Canvas& canvas, const QString& caption) {
    // Pixels back to millimetres: 2480 px at 300 dpi is 2480 × 25.4 / 300 ≈ 209.97 mm.
    const QSize sheet = canvas.PhysicalSize();
    const QSizeF sheetMm(sheet.width() * kMmPerInch / canvas.DpiX(),
                         sheet.height() * kMmPerInch / canvas.DpiY());
    const TfCrossMeasurement crosses = CalibrationCrosses(sheetMm);
    DrawCross(canvas, crosses.NominalFirst, QStringLiteral("Крест 1"));
    DrawCross(canvas, crosses.NominalSecond, QStringLiteral("Крест 2"));

    CanvasFont font;
    font.size = 11;
    canvas.SelectFont(font);
    canvas.SetBackgroundMode(Canvas::Transparent);
    const double perMm = canvas.DpiX() / kMmPerInch;
    const QPoint origin = canvas.PhysicalOffset();
    // The text block starts 45 mm from the sheet's top left corner, past the first cross's arms
    // and label. Lines are 1.5 font heights apart.
    const int left = static_cast<int>(std::lround(45 * perMm)) - origin.x();
    int top = static_cast<int>(std::lround(45 * perMm)) - origin.y();
    const int step = canvas.FontMetrics().height * 3 / 2;
    const QStringList lines = {
        QStringLiteral("Тестовый лист калибровки принтера"),
        caption,
        QStringLiteral("Измерьте линейкой, где легли центры крестов: от левого и от верхнего"),
        QStringLiteral("края листа, в миллиметрах. Введите числа в окне калибровки."),
    };
    for (const QString& line : lines) {
        canvas.TextOut(left, top, line);
        top += step;
    }
}

TfCalibrationWizard::TfCalibrationWizard(CupsPrinter& printer, const QString& queue,
                                         QWidget* parent)
    : QDialog(parent), printer_(printer), queue_(queue) {
    setObjectName(QStringLiteral("CalibrationWizard"));
    setWindowTitle(QStringLiteral("Калибровка принтера — ") + queue);
    // Until PrintSheet runs, the stored calibration counts as the one the sheet was printed with.
    // The fields also start from it.
    const TfCalibration kept = TfCalibration::Of(queue);
    printedWith_ = kept;

    auto* layout = new QVBoxLayout(this);
    auto* step1 = new QLabel(
        QStringLiteral("1. Напечатайте тестовый лист на обычной бумаге. На нем два креста с "
                       "миллиметровой шкалой у противоположных углов."),
        this);
    step1->setWordWrap(true);
    layout->addWidget(step1);
    PrintButton = new QPushButton(QStringLiteral("&Напечатать тестовый лист"), this);
    // With auto-default off, Enter in a field reaches the OK button, which is the default, instead
    // of whichever button last had focus.
    PrintButton->setAutoDefault(false);
    connect(PrintButton, &QPushButton::clicked, this, &TfCalibrationWizard::PrintSheet);
    auto* printRow = new QHBoxLayout;
    printRow->addWidget(PrintButton);
    printRow->addStretch();
    layout->addLayout(printRow);

    // Nominal positions come from the current paper's physical size. They are also the fields'
    // start values, so computing with unchanged fields returns printedWith_ itself.
    const DeviceCaps caps = printer_.Caps();
    const TfCrossMeasurement nominal =
        CalibrationCrosses({caps.PhysicalWidth * kMmPerInch / caps.LogPixelsX,
                            caps.PhysicalHeight * kMmPerInch / caps.LogPixelsY});
    auto* step2 = new QLabel(
        QStringLiteral("2. Измерьте линейкой, где легли центры крестов, от левого и верхнего края "
                       "листа, и введите числа:"),
        this);
    step2->setWordWrap(true);
    layout->addWidget(step2);
    auto* measured = new QGridLayout;
    auto addCross = [&](int row, const QString& name, QPointF where, QDoubleSpinBox*& x,
                        QDoubleSpinBox*& y) {
        measured->addWidget(
            new QLabel(
                QStringLiteral("%1 (на листе %2 × %3 мм):").arg(name, Mm(where.x()), Mm(where.y())),
                this),
            row, 0);
        x = SpinBox(0, 1000, 1, QStringLiteral(" мм"), this);
        y = SpinBox(0, 1000, 1, QStringLiteral(" мм"), this);
        x->setValue(where.x());
        y->setValue(where.y());
        // The nominal value rides on the field as a dynamic property, and Crosses reads it back
        // there.
        x->setProperty("nominal", where.x());
        y->setProperty("nominal", where.y());
        auto* xLabel = new QLabel(QStringLiteral("X:"), this);
        auto* yLabel = new QLabel(QStringLiteral("Y:"), this);
        xLabel->setBuddy(x);
        yLabel->setBuddy(y);
        measured->addWidget(xLabel, row, 1);
        measured->addWidget(x, row, 2);
        measured->addWidget(yLabel, row, 3);
        measured->addWidget(y, row, 4);
    };
    addCross(0, QStringLiteral("Крест 1"), nominal.NominalFirst, FirstX, FirstY);
    addCross(1, QStringLiteral("Крест 2"), nominal.NominalSecond, SecondX, SecondY);
    layout->addLayout(measured);
    ComputeButton = new QPushButton(QStringLiteral("&Рассчитать"), this);
    ComputeButton->setAutoDefault(false);
    connect(ComputeButton, &QPushButton::clicked, this, &TfCalibrationWizard::Compute);
    Result = new QLabel(this);
    Result->setObjectName(QStringLiteral("Result"));
    Result->setWordWrap(true);
    auto* computeRow = new QHBoxLayout;
    computeRow->addWidget(ComputeButton);
    computeRow->addWidget(Result, 1);
    layout->addLayout(computeRow);

    auto* group = new QGroupBox(QStringLiteral("3. Поправка (можно ввести вручную)"), this);
    auto* form = new QGridLayout(group);
    // The ranges equal TfCalibration's limits (±15.0 mm, ±5.00 %), so a hand-typed correction is
    // never one that Of would discard.
    OffsetX = SpinBox(-TfCalibration::MaxOffset / 10.0, TfCalibration::MaxOffset / 10.0, 1,
                      QStringLiteral(" мм"), group);
    OffsetY = SpinBox(-TfCalibration::MaxOffset / 10.0, TfCalibration::MaxOffset / 10.0, 1,
                      QStringLiteral(" мм"), group);
    ScaleX = SpinBox(-TfCalibration::MaxScale / 100.0, TfCalibration::MaxScale / 100.0, 2,
                     QStringLiteral(" %"), group);
    ScaleY = SpinBox(-TfCalibration::MaxScale / 100.0, TfCalibration::MaxScale / 100.0, 2,
                     QStringLiteral(" %"), group);
    auto* offsetLabel = new QLabel(QStringLiteral("&Сдвиг вправо / вниз:"), group);
    offsetLabel->setBuddy(OffsetX);
    auto* scaleLabel = new QLabel(QStringLiteral("&Масштаб по ширине / высоте:"), group);
    scaleLabel->setBuddy(ScaleX);
    form->addWidget(offsetLabel, 0, 0);
    form->addWidget(OffsetX, 0, 1);
    form->addWidget(OffsetY, 0, 2);
    form->addWidget(scaleLabel, 1, 0);
    form->addWidget(ScaleX, 1, 1);
    form->addWidget(ScaleY, 1, 2);
    ResetButton = new QPushButton(QStringLiteral("С&бросить"), group);
    ResetButton->setAutoDefault(false);
    connect(ResetButton, &QPushButton::clicked, this, &TfCalibrationWizard::Reset);
    form->addWidget(ResetButton, 0, 3);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
    // accepted goes to the overridden accept, which stores the calibration. rejected closes the
    // dialog without storing.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfCalibrationWizard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Print has the focus because printing the sheet is the first step.
    Show(kept);
    PrintButton->setFocus();
}

// Back to integer units with rounding: 1.2 mm gives 12 and 0.40 % gives 40. The fields hold at
// most one or two decimals, so Show and Shown round-trip exactly.
TfCalibration TfCalibrationWizard::Shown() const {
    TfCalibration c;
    c.OffsetX = static_cast<int>(std::lround(OffsetX->value() * 10));
    c.OffsetY = static_cast<int>(std::lround(OffsetY->value() * 10));
    c.ScaleX = static_cast<int>(std::lround(ScaleX->value() * 100));
    c.ScaleY = static_cast<int>(std::lround(ScaleY->value() * 100));
    return c;
}

void TfCalibrationWizard::Show(const TfCalibration& c) {
    OffsetX->setValue(c.OffsetX / 10.0);
    OffsetY->setValue(c.OffsetY / 10.0);
    ScaleX->setValue(c.ScaleX / 100.0);
    ScaleY->setValue(c.ScaleY / 100.0);
}

// The nominal positions come from the field properties set in the constructor, and the measured
// ones from the field values.
TfCrossMeasurement TfCalibrationWizard::Crosses() const {
    TfCrossMeasurement m;
    m.NominalFirst = {FirstX->property("nominal").toDouble(),
                      FirstY->property("nominal").toDouble()};
    m.NominalSecond = {SecondX->property("nominal").toDouble(),
                       SecondY->property("nominal").toDouble()};
    m.MeasuredFirst = {FirstX->value(), FirstY->value()};
    m.MeasuredSecond = {SecondX->value(), SecondY->value()};
    return m;
}

// The calibration in force is taken before printing, so a later Compute solves against what this
// sheet was actually printed with.
void TfCalibrationWizard::PrintSheet() {
    try {
        printedWith_ = printer_.CalibrationInForce();
        printer_.SetTitle(QStringLiteral("Тестовый лист калибровки"));
        printer_.BeginDoc();
        // PageCanvas is non-null only inside the job that BeginDoc just opened.
        DrawCalibrationSheet(*printer_.PageCanvas(),
                             QStringLiteral("Принтер %1, %2").arg(queue_, printedWith_.Summary()));
        printer_.EndDoc();
    } catch (const Failure& e) {
        // A failure after BeginDoc leaves the job open, so it is aborted before the warning.
        if (printer_.Printing())
            printer_.Abort();
        QMessageBox::warning(this, QStringLiteral("Калибровка принтера"), e.Message());
    }
}

void TfCalibrationWizard::Compute() {
    // On a refusal, only the label changes and the fields keep their values. On success the fields
    // take the result, which OK will then store.
    const TfCalibrationResult r = CalibrationFromCrosses(Crosses(), printedWith_);
    if (!r.Calibration) {
        Result->setStyleSheet(QStringLiteral("color: #b00020"));
        Result->setText(r.Refusal);
        return;
    }
    Result->setStyleSheet(QString());
    Result->setText(r.Calibration->Summary());
    Show(*r.Calibration);
}

// Zero fields, which OK would store as a removal of the queue's calibration.
void TfCalibrationWizard::Reset() {
    Show({});
    Result->setStyleSheet(QString());
    Result->setText(TfCalibration{}.Summary());
}

// Stores the fields as shown, whether or not Compute ran.
void TfCalibrationWizard::accept() {
    const TfCalibration c = Shown();
    TfCalibration::Store(queue_, c);
    changed_ = true;
    // The dialog closes before the question, which is why the message box is parented to the
    // dialog's parent. A check sheet then prints through PrintSheet after the dialog is gone.
    QDialog::accept();
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Калибровка принтера"),
                    QStringLiteral("Калибровка сохранена (%1). Напечатать тестовый лист еще раз "
                                   "для проверки?")
                        .arg(c.Summary()),
                    QMessageBox::NoButton, parentWidget());
    QPushButton* yes = ask.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    ask.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    ask.exec();
    if (ask.clickedButton() == yes)
        PrintSheet();
}
