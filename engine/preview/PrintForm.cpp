/*
 * Builds the print dialog at fixed pixel positions: printer choice, calibration, page range,
 * copies with collation, and the odd/even filter. Picking a printer in the list selects it in
 * TfrPrinter at once, so the Properties and Calibration buttons act on it; done() puts the earlier
 * printer back unless the dialog was accepted. The caller reads the radio buttons, E2, CB2,
 * CollateCB and Copies() after exec. A hidden label holds the printer picture, which
 * TfrPrinterComboBox draws beside every item, both in the list and in the closed box. An event
 * filter ties E2 to RB3, makes the collate label a toggle, and paints PB1 with the collated or
 * uncollated picture.
 */
#include "PrintForm.h"

#include "Failure.h"
#include "Formatting.h"
#include "PrintCommands.h"
#include "PrintPictures.h"
#include "Printer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

namespace {

// Row height shared by the drop-down items and by the text field of the closed box.
constexpr int kItemHeight = 16;
// As many as the command line takes.
constexpr int kMaxCopies = 999;
// The printer group's second row, the printer's calibration, pushes the rest down.
constexpr int kCalibrationRow = 24;

// Draws the items of the drop-down list as the closed box draws its current item.
class PrinterItemDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the box, so Qt deletes it together with the box.
    explicit PrinterItemDelegate(TfrPrinterComboBox& box) : QStyledItemDelegate(&box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        box_.DrawItem(*painter, option.rect, index.row(),
                      option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // 24 extra pixels leave room for the picture column, since DrawItem starts the text at 24.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 24, kItemHeight};
    }

private:
    TfrPrinterComboBox& box_;
};

}  // namespace

// --- the printer list --------------------------------------------------------------------------

TfrPrinterComboBox::TfrPrinterComboBox(QPixmap picture, QWidget* parent)
    : QComboBox(parent), picture_(std::move(picture)) {
    setItemDelegate(new PrinterItemDelegate(*this));
}

void TfrPrinterComboBox::DrawItem(QPainter& painter, const QRect& rect, int index,
                                  bool selected) const {
    const QPalette& pal = palette();
    // The background is filled even for an invalid index, so an empty box shows a blank field and
    // not stale pixels.
    painter.fillRect(rect, selected ? pal.highlight() : pal.base());
    if (index < 0 || index >= count())
        return;
    // The picture sits 2 px in, and the text starts at 24 px, one pixel below the top.
    painter.drawPixmap(rect.left() + 2, rect.top(), picture_);
    painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    const QRect text(rect.left() + 24, rect.top() + 1, rect.width() - 24, rect.height() - 1);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, itemText(index));
}

void TfrPrinterComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the frame and arrow with no text of its own, and DrawItem then paints the
    // current item over the field.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    field.setHeight(std::min(field.height(), kItemHeight));
    // The field is capped at 16 px and centred: in a box 22 px high it starts 3 px from the top.
    field.moveTop((height() - field.height()) / 2);
    // A focused box draws its current item highlighted, as the list draws a selected row.
    DrawItem(painter, field, currentIndex(), hasFocus());
}

// --- the dialog --------------------------------------------------------------------------------

TfrPrintForm::TfrPrintForm(TfrPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      CollateImg(frCollatePicture()),
      NonCollateImg(frNonCollatePicture()),
      printer_(printer) {
    setObjectName(QStringLiteral("frPrintForm"));
    setWindowTitle(QStringLiteral("Печать"));
    // A fixed size; BuildOutput widens it when the output combo needs more room.
    setFixedSize(485, 226 + kCalibrationRow);
    BuildPrinterGroup();
    BuildPagesGroup();
    BuildCopiesGroup();
    BuildOutput();

    // The tab order is set explicitly, because the widgets are created group by group and not in
    // visiting order.
    setTabOrder(CB1, PropButton);
    setTabOrder(PropButton, CalibrationButton);
    setTabOrder(CalibrationButton, RB1);
    setTabOrder(RB1, RB2);
    setTabOrder(RB2, RB3);
    setTabOrder(RB3, E2);
    setTabOrder(E2, E1);
    setTabOrder(E1, frSpeedButton1);
    setTabOrder(frSpeedButton1, frSpeedButton2);
    setTabOrder(frSpeedButton2, CollateCB);
    setTabOrder(CollateCB, CB2);
    setTabOrder(CB2, Button1);
    setTabOrder(Button1, Button2);
    E1->setFocus();

    // Centres the dialog on the primary screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrPrintForm::~TfrPrintForm() = default;

void TfrPrintForm::BuildPrinterGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Принтер"), this);
    GroupBox1->setGeometry(8, 4, 469, 53 + kCalibrationRow);
    Label4 = new QLabel(QStringLiteral("&Имя:"), GroupBox1);
    Label4->setGeometry(12, 22, 40, 16);

    Image1 = new QLabel(GroupBox1);
    Image1->setPixmap(frPrinterPicture());
    Image1->setGeometry(0, 0, 18, 16);
    // Never shown: it only keeps the pixmap that CB1 takes.
    Image1->hide();

    CB1 = new TfrPrinterComboBox(Image1->pixmap(), GroupBox1);
    CB1->setGeometry(56, 18, 305, 22);
    Label4->setBuddy(CB1);
    // Every printer but the virtual one, which cannot print.
    const QStringList names = printer_.PrinterNames();
    for (int i = 0; i < names.size(); ++i) {
        if (i != printer_.VirtualPrinterIndex())
            CB1->addItem(names[i]);
    }
    const SystemPrinter* system = printer_.System();
    // Restored by done() on cancel; with a system printer its own index is used, otherwise
    // TfrPrinter's active one.
    rememberedPrinter_ = system ? system->PrinterIndex() : printer_.ActivePrinter();
    CB1->setCurrentIndex(rememberedPrinter_);
    // Connected after the initial index is set, so building the list does not fire CB1Click.
    connect(CB1, &QComboBox::currentIndexChanged, this, &TfrPrintForm::CB1Click);

    PropButton = new QPushButton(QStringLiteral("Свойства..."), GroupBox1);
    PropButton->setGeometry(368, 17, 89, 25);
    connect(PropButton, &QPushButton::clicked, this, &TfrPrintForm::PropButtonClick);

    CalibrationLabel = new QLabel(GroupBox1);
    CalibrationLabel->setObjectName(QStringLiteral("CalibrationLabel"));
    CalibrationLabel->setGeometry(56, 48, 295, 18);
    CalibrationButton = new QPushButton(QStringLiteral("Ка&либровка..."), GroupBox1);
    CalibrationButton->setObjectName(QStringLiteral("CalibrationButton"));
    CalibrationButton->setGeometry(358, 45, 99, 25);
    connect(CalibrationButton, &QPushButton::clicked, this, [this] {
        if (SystemPrinter* chosen = printer_.System())
            chosen->ShowCalibrationDialog();
        // The summary is read again after the wizard, since the calibration may have changed.
        EnableProperties();
    });
    EnableProperties();
}

void TfrPrintForm::EnableProperties() {
    const SystemPrinter* system = printer_.System();
    // Runs after building, after each printer change and after the calibration wizard.
    PropButton->setEnabled(system && system->HasPropertiesDialog());
    // A file has no calibration: only the spooler's printers put the sheet off its place.
    const QString calibration = system ? system->CalibrationSummary() : QString();
    CalibrationLabel->setText(calibration);
    CalibrationButton->setEnabled(!calibration.isEmpty());
}

void TfrPrintForm::BuildPagesGroup() {
    GroupBox2 = new QGroupBox(QStringLiteral("Страницы"), this);
    GroupBox2->setGeometry(8, 60 + kCalibrationRow, 237, 125);
    RB1 = new QRadioButton(QStringLiteral("&Все"), GroupBox2);
    RB1->setGeometry(12, 18, 120, 18);
    // All pages is the default, which the caller turns into an empty page list.
    RB1->setChecked(true);
    RB2 = new QRadioButton(QStringLiteral("&Текущая"), GroupBox2);
    RB2->setGeometry(12, 38, 120, 18);
    RB3 = new QRadioButton(QStringLiteral("&Номера:"), GroupBox2);
    RB3->setGeometry(12, 58, 80, 18);
    connect(RB3, &QRadioButton::clicked, this, &TfrPrintForm::RB3Click);
    E2 = new QLineEdit(GroupBox2);
    E2->setGeometry(92, 56, 133, 21);
    // Focusing E2 checks RB3 through the event filter.
    E2->installEventFilter(this);
    Label2 =
        new QLabel(QStringLiteral("Введите номера и/или диапазоны страниц, разделенные запятыми. "
                                  "Например, 1,3,5-12"),
                   GroupBox2);
    Label2->setGeometry(12, 80, 213, 40);
    Label2->setWordWrap(true);
}

void TfrPrintForm::BuildCopiesGroup() {
    GroupBox3 = new QGroupBox(QStringLiteral("Копии"), this);
    GroupBox3->setGeometry(252, 60 + kCalibrationRow, 225, 125);
    Label1 = new QLabel(QStringLiteral("Число &копий:"), GroupBox3);
    Label1->setGeometry(12, 22, 86, 16);
    E1 = new QLineEdit(QStringLiteral("1"), GroupBox3);
    E1->setGeometry(100, 19, 41, 21);
    Label1->setBuddy(E1);
    frSpeedButton1 = new QToolButton(GroupBox3);
    frSpeedButton1->setArrowType(Qt::UpArrow);
    frSpeedButton1->setGeometry(141, 19, 15, 11);
    connect(frSpeedButton1, &QToolButton::clicked, this, &TfrPrintForm::frSpeedButton1Click);
    frSpeedButton2 = new QToolButton(GroupBox3);
    frSpeedButton2->setArrowType(Qt::DownArrow);
    frSpeedButton2->setGeometry(141, 30, 15, 11);
    connect(frSpeedButton2, &QToolButton::clicked, this, &TfrPrintForm::frSpeedButton2Click);

    PB1 = new QWidget(GroupBox3);
    PB1->setGeometry(122, 50, 92, 53);
    // PB1 is a bare widget whose whole painting happens in eventFilter.
    PB1->installEventFilter(this);

    CollateCB = new QCheckBox(GroupBox3);
    CollateCB->setGeometry(12, 98, 17, 17);
    CollateCB->setChecked(true);
    // Each toggle repaints the picture to match collation.
    connect(CollateCB, &QCheckBox::toggled, this, &TfrPrintForm::PB1Paint);
    Label3 = new QLabel(QStringLiteral("&Разобрать по копиям"), GroupBox3);
    Label3->setGeometry(30, 98, 140, 17);
    Label3->setBuddy(CollateCB);
    // The filter makes a click on the label toggle the check box.
    Label3->installEventFilter(this);
}

void TfrPrintForm::BuildOutput() {
    Label5 = new QLabel(QStringLiteral("Вывести на &печать:"), this);
    Label5->move(8, 196 + kCalibrationRow);
    Label5->adjustSize();
    CB2 = new QComboBox(this);
    CB2->addItems({QStringLiteral("Все страницы диапазона"), QStringLiteral("Нечетные страницы"),
                   QStringLiteral("Четные страницы")});
    CB2->setCurrentIndex(0);
    // As wide as its longest item: the screen's font may be wider than the form was drawn for.
    const int cb2Left = Label5->geometry().right() + 1 + 11;
    CB2->setGeometry(cb2Left, 192 + kCalibrationRow, std::max(160, CB2->sizeHint().width()), 22);
    Label5->setBuddy(CB2);
    // The buttons sit at 318 unless the combo reaches past it; the form then widens by the same
    // amount: a combo ending at 319 puts the buttons at 328 and makes the form 495 wide.
    const int buttonsLeft = std::max(318, CB2->geometry().right() + 1 + 8);
    if (buttonsLeft > 318)
        setFixedSize(485 + buttonsLeft - 318, 226 + kCalibrationRow);

    Button1 = new QPushButton(QStringLiteral("ОК"), this);
    Button1->setGeometry(buttonsLeft, 192 + kCalibrationRow, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(buttonsLeft + 84, 192 + kCalibrationRow, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrPrintForm::Copies() const {
    // Above 999 this raises a Failure, which PrintThroughDialog shows in the error box.
    const int copies = frStrToInt(E1->text());
    if (copies > kMaxCopies)
        throw Failure(QStringLiteral("Число копий не может быть больше %1").arg(kMaxCopies));
    return copies;
}

void TfrPrintForm::CB1Click() {
    // Selects immediately, so Properties and Calibration already act on the new printer.
    printer_.SelectPrinter(CB1->currentIndex());
    EnableProperties();
}

void TfrPrintForm::PropButtonClick() {
    printer_.ShowPrinterProperties();
}

void TfrPrintForm::RB3Click() {
    E2->setFocus();
}

void TfrPrintForm::frSpeedButton1Click() {
    StepCopies(1);
}

void TfrPrintForm::frSpeedButton2Click() {
    StepCopies(-1);
}

void TfrPrintForm::StepCopies(int step) {
    try {
        // Up stops at 999 and down stops at 1: 999 stepped up stays 999, and 1 stepped down stays
        // 1; a Failure from reading the text goes to the error box.
        int copies = std::min(frStrToInt(E1->text()) + step, kMaxCopies);
        if (step < 0)
            copies = std::max(copies, 1);
        E1->setText(QString::number(copies));
    } catch (const Failure& e) {
        frErrorBox(e.Message());
    }
}

void TfrPrintForm::PB1Paint() {
    PB1->update();
}

void TfrPrintForm::done(int result) {
    // Cancel, Escape and closing the window all restore the printer the dialog opened with.
    if (result != QDialog::Accepted)
        printer_.SelectPrinter(rememberedPrinter_);
    QDialog::done(result);
}

bool TfrPrintForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E2 && event->type() == QEvent::FocusIn) {
        // The event is not consumed here, so E2 still takes focus normally.
        RB3->setChecked(true);
    } else if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
        // Each click, the second one of a double click as well.
        CollateCB->toggle();
        // The release is consumed, so the label does nothing further with it.
        return true;
    } else if (watched == PB1 && event->type() == QEvent::Paint) {
        QPainter p(PB1);
        p.fillRect(PB1->rect(), palette().button());
        // Collated: a 74×53 picture drawn 8 px in; uncollated: a 92×40 picture drawn 8 px down,
        // both inside PB1's 92×53 area.
        if (CollateCB->isChecked())
            p.drawPixmap(QRect(8, 0, 74, 53), CollateImg, QRect(0, 0, 74, 53));
        else
            p.drawPixmap(QRect(0, 8, 92, 40), NonCollateImg, QRect(0, 0, 92, 40));
        // Consumed, so PB1 gets no default painting over the picture.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
