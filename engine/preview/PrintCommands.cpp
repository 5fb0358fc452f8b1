// The preview's print and page-setup commands.
#include "PrintCommands.h"
#include "EngineState.h"
#include "EngineStrings.h"
#include "Failure.h"
#include "Page.h"
#include "PagesView.h"
#include "PreparedPages.h"
#include "PrintForm.h"
#include "Printer.h"
#include "Printing.h"
#include "Report.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <functional>

namespace {

// The id handed to frLoadStr for the error box's caption.
constexpr int kError = 55206;

// Page units and hundredths of a millimetre: 18 units are 5 mm.
int ToHundredths(int units) {
    // Integer division truncates: 18 units give 500 and 36 give 1000, which ToUnits turns back
    // into 36, but 10 units give 277, which comes back as 9.
    return units * 500 / 18;
}
int ToUnits(int hundredths) {
    return hundredths * 18 / 500;
}

}  // namespace

void frErrorBox(const QString& message) {
    UiServices* services = frEngineState().Services;
    // With no UI services the message is raised as a Failure for the caller to handle.
    if (!services)
        throw Failure(message);
    services->Message(message, frLoadStr(kError), UiServices::Icon::Error);
}

namespace {

// The print dialog, then the run; `lend` and `takeBack` move the pages between a preview and
// the report around the run.
void PrintThroughDialog(TfrReport& report, QWidget* owner, int currentPage,
                        const std::function<void()>& lend, const std::function<void()>& takeBack) {
    TfrPrintForm form(frPrinter(), owner);
    // The dialog starts from the report's default copies and collation.
    form.E1->setText(QString::number(report.DefaultCopies));
    form.CollateCB->setChecked(report.DefaultCollate);
    // When ShowPrintDialog is off, the dialog is never shown and the run takes these defaults with
    // all pages.
    if (report.ShowPrintDialog && form.exec() != QDialog::Accepted)
        return;

    // An empty list means all pages (RB1); RB2 gives the current page number; RB3 passes the typed
    // list as it is.
    QString pageList;
    if (form.RB2->isChecked())
        pageList = QString::number(currentPage);
    else if (form.RB3->isChecked())
        pageList = form.E2->text();
    try {
        // The count is read before lend, so a count over the limit raises before any pages move.
        const int copies = form.Copies();
        lend();
        // The guard runs takeBack when printing raises as well as when it returns.
        const auto back = qScopeGuard(takeBack);
        frPrintPreparedPages(report, pageList, copies, form.CollateCB->isChecked(),
                             form.CB2->currentIndex());
    } catch (const Failure& e) {
        frErrorBox(e.Message());
    }
}

}  // namespace

void frPrintBtnClick(TfrPagesView& view) {
    TfrReport* report = view.ShownReport();
    const TfrEMFPages* pages = view.ShownPages();
    // Nothing happens without a report, without pages or without a system printer.
    if (!report || !pages || pages->Count() == 0 || !frPrinter().HasSystemPrinters())
        return;
    // The preview gets its pages back however the run ends.
    PrintThroughDialog(
        *report, view.DialogOwner(), view.CurrentPage(), [&view] { view.ReturnPages(); },
        [&view] {
            view.TakePages();
            // false keeps the preview at the position it showed before printing.
            view.ResetView(false);
        });
}

void frPrintWithDialog(TfrReport& report, QWidget* owner) {
    if (report.PreparedPages->Count() == 0 || !frPrinter().HasSystemPrinters())
        return;
    PrintThroughDialog(
        report, owner, 1, [] {}, [] {});
}

void frPageSetupBtnClick(TfrPagesView& view, const TfrPageSetupDialog& dialog) {
    TfrReport* report = view.ShownReport();
    const TfrEMFPages* pages = view.ShownPages();
    if (!report || !pages || pages->Count() == 0)
        return;
    TfrPrinter& printer = frPrinter();
    // The dialog opens on the first prepared page's paper, orientation and margins, with the
    // margins converted to hundredths of a millimetre.
    const TfrPreparedPage& first = pages->RecordAt(0);
    TfrPageSetup setup;
    setup.Printer = printer.ActivePrinter();
    setup.PaperKind = first.PaperKind;
    setup.Landscape = first.Orientation == poLandscape;
    setup.LeftMargin = ToHundredths(first.LeftMargin);
    setup.TopMargin = ToHundredths(first.TopMargin);
    setup.RightMargin = ToHundredths(first.RightMargin);
    setup.BottomMargin = ToHundredths(first.BottomMargin);
    // A custom sheet keeps its size; the dialog offers the standard ones.
    const int customX = first.PaperX;
    const int customY = first.PaperY;
    // A declined dialog leaves the printer, the report and the preview unchanged.
    if (!dialog(printer, setup, view.DialogOwner()))
        return;

    try {
        printer.SelectPrinter(setup.Printer);
        // Preparation selects the report's printer first: it must be the one chosen here.
        report->PrinterName = printer.PrinterNames().value(printer.ActivePrinter());
        const bool custom = setup.PaperKind == DMPAPER_USER;
        // Custom dimensions are passed only with DMPAPER_USER; a standard kind gets 0 and 0.
        printer.SetPaper(setup.PaperKind, custom ? customX : 0, custom ? customY : 0,
                         printer.PaperSource(), setup.Landscape, true);
        // The printer is refreshed and read back, because it may keep a paper or orientation other
        // than the one asked for; the pages take what it kept.
        printer.Refresh();

        const bool keptCustom = printer.PaperKind() == DMPAPER_USER;
        const quint8 orientation = printer.Landscape() ? poLandscape : poPortrait;
        for (int i = 0; i < report->Pages.Count(); ++i) {
            TfrPage& page = report->Pages.PageAt(i);
            // Only report pages receive the new paper and margins; pages of other types are left
            // as they are.
            if (page.Type != ptReport)
                continue;
            page.LeftMargin = ToUnits(setup.LeftMargin);
            page.TopMargin = ToUnits(setup.TopMargin);
            page.RightMargin = ToUnits(setup.RightMargin);
            page.BottomMargin = ToUnits(setup.BottomMargin);
            page.SelectPaper(printer.PaperKind(), keptCustom ? printer.PaperX() : 0,
                             keptCustom ? printer.PaperY() : 0, printer.PaperSource(), orientation);
        }

        report->Prepare();
        // A preparation that gave no page leaves the preview with what it showed.
        if (report->PreparedPages->Count() == 0)
            return;
        view.TakePages();
        // true starts the preview again from page 1.
        view.ResetView(true);
    } catch (const Failure& e) {
        frErrorBox(e.Message());
    }
}
