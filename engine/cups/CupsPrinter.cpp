/*
 * Drives one CUPS queue through Qt PrintSupport, using a QPrinter for the queue's paper,
 * orientation and copies and for reading the printable area, but never drawing on it. Load resets
 * every per-queue field whenever the queue changes, and Configure is where a paper setting reaches
 * the device and where a refused size is undone. A job is drawn page by page by pdf_ into a
 * temporary PDF file. The queue, media, copies and calibration transform are fixed at StartJob,
 * and FinishJob hands that file to lp together with the options chosen in the properties dialog.
 * DropJob ends every job, sent or not, by closing the PDF and letting the temporary file go.
 */
#include "CupsPrinter.h"

#include "CalibrationWizard.h"
#include "Failure.h"
#include "PrinterOptionsDialog.h"
#include "QueueOptions.h"
#include "SpoolerProcess.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Upper bound of the resolution search, and the value used when a queue reports no resolution at
// all.
constexpr int kPreferredDpi = 1200;

// The finest resolution the queue offers up to 1200 dpi; else its coarsest; else 1200.
int ChooseResolution(const QList<int>& offered) {
    // Examples: {300, 600, 2400} gives 600; {2400, 4800} has nothing up to 1200 and gives the
    // coarsest, 2400; an empty list, or one with only non-positive values, gives 1200.
    int best = 0;
    int coarsest = 0;
    for (int r : offered) {
        // Non-positive entries take part in neither the best nor the coarsest choice.
        if (r <= 0)
            continue;
        if (r <= kPreferredDpi && r > best)
            best = r;
        if (coarsest == 0 || r < coarsest)
            coarsest = r;
    }
    if (best)
        return best;
    return coarsest ? coarsest : kPreferredDpi;
}

// The CUPS media name of a paper: the queue's own key, or a custom size as the paper is fed.
QString MediaOf(const PaperSetting& setting) {
    // A standard code uses the QPageSize key as the queue names it; only DMPAPER_USER builds a
    // custom media name.
    if (setting.Code != DMPAPER_USER)
        return setting.Size.key();
    const QSizeF mm = setting.Size.size(QPageSize::Millimeter);
    // The 'g' format with 6 significant digits drops trailing zeros: 210 by 297 mm gives
    // "Custom.210x297mm", and 215.9 stays "215.9".
    return QStringLiteral("Custom.%1x%2mm")
        .arg(QString::number(mm.width(), 'g', 6), QString::number(mm.height(), 'g', 6));
}

QString NotSent(const QString& queue, const QString& reason) {
    // Each use of this text says the job was not queued; the timeout in FinishJob has its own text
    // because there the job may already be queued.
    return QStringLiteral(
               "Не удалось отправить задание на принтер \"%1\": %2. Задание в очередь "
               "не поставлено.")
        .arg(queue, reason);
}

}  // namespace

CupsPrinter::CupsPrinter() {
    names_ = QPrinterInfo::availablePrinterNames();
    const int def = names_.indexOf(QPrinterInfo::defaultPrinterName());
    // The system default queue comes first, else the first queue; with no queues Load(-1) leaves
    // the object without a device.
    Load(def >= 0 ? def : (names_.isEmpty() ? -1 : 0));
}

CupsPrinter::~CupsPrinter() {
    // A job still open when the object is destroyed is aborted, not sent.
    if (Printing())
        Abort();
}

QPainter* CupsPrinter::PagePainter() {
    // Null outside a job, so callers must check before drawing.
    return Printing() ? pdf_.Painter() : nullptr;
}

// --- printers -------------------------------------------------------------------------------

QStringList CupsPrinter::Printers() {
    // names_.value returns an empty name when current_ is -1, so this is well defined with no
    // queue.
    const QString currentName = names_.value(current_);
    names_ = QPrinterInfo::availablePrinterNames();
    // The current queue is followed by name, because its index shifts when queues are added or
    // removed.
    const int kept = current_ >= 0 ? names_.indexOf(currentName) : -1;
    if (kept >= 0) {
        // Only the index moves here; the kept queue's paper, copies and dialog options stay as
        // they were.
        current_ = kept;
    } else {
        // The current queue is gone: the system default, else the first, takes its place.
        const int def = names_.indexOf(QPrinterInfo::defaultPrinterName());
        Load(def >= 0 ? def : (names_.isEmpty() ? -1 : 0));
    }
    return names_;
}

void CupsPrinter::SetPrinterIndex(int index) {
    // The range is checked before the printing state, so a bad index is always reported as
    // unavailable.
    if (index < 0 || index >= names_.size())
        throw Failure(QStringLiteral("Выбранный принтер недоступен"));
    if (Printing())
        throw Failure(QStringLiteral("Идет печать: принтер сменить нельзя"));
    // Choosing the queue that is already current keeps its settings and options; any other index
    // reloads and loses them.
    if (index != current_)
        Load(index);
}

void CupsPrinter::Load(int index) {
    current_ = index;
    // Every per-queue field is cleared first, so a new queue inherits nothing; the dialog's
    // options belong to the queue they were chosen for.
    jobOptions_.clear();
    device_.reset();
    catalog_ = PaperCatalog();
    setting_ = PaperSetting();
    if (index < 0) {
        // With index -1, device_ stays null, which the other methods test for, and resolution_
        // keeps its last value.
        info_ = QPrinterInfo();
        return;
    }
    info_ = QPrinterInfo::printerInfo(names_[index]);
    catalog_ = PaperCatalog(info_.supportedPageSizes());
    resolution_ = ChooseResolution(info_.supportedResolutions());
    device_ = std::make_unique<QPrinter>(info_, QPrinter::HighResolution);
    // The device gets the same dpi that Caps and the PDF writer use, so pixel sizes agree.
    device_->setResolution(resolution_);
    // The device never collates; FinishJob also sends collate=false to lp.
    device_->setCollateCopies(false);

    // The queue's default paper.
    PaperSetting initial;
    const QPageSize def = info_.defaultPageSize();
    // CodeOf yields 0 for a size the catalog lacks, and the queue's own size is then kept as a
    // custom paper; an invalid default leaves the default-constructed setting.
    if (const int code = def.isValid() ? catalog_.CodeOf(def) : 0) {
        initial.Code = code;
        initial.Size = catalog_.Find(code)->Size;
    } else if (def.isValid()) {
        initial.Code = DMPAPER_USER;
        initial.Size = def;
    }
    // setting_ is set before Configure, so if the device refuses this paper, Configure falls back
    // to the same setting and not to the previous queue's.
    setting_ = initial;
    Configure(initial);
}

PrinterIdentity CupsPrinter::CurrentNames() const {
    if (current_ < 0)
        return {};
    // With no queue the identity is empty.
    return {names_[current_], info_.makeAndModel(), info_.location()};
}

// --- the settings block ---------------------------------------------------------------------

std::optional<DeviceMode> CupsPrinter::GetDeviceMode() {
    // A queue deleted meanwhile has no settings to read.
    if (current_ < 0 || !device_ || QPrinterInfo::printerInfo(names_[current_]).isNull())
        return std::nullopt;
    // The mode comes from the kept setting, not from the device.
    return setting_.Mode();
}

void CupsPrinter::SetDeviceMode(const DeviceMode& mode) {
    if (!device_)
        throw Failure(QStringLiteral("Выбранный принтер недоступен"));
    // Starts from the current setting, so fields the mode does not carry keep their values.
    PaperSetting wanted = setting_;
    wanted.Apply(mode, catalog_);
    Configure(wanted);
}

void CupsPrinter::Configure(const PaperSetting& wanted) {
    // Orientation first: the printable area the queue reports follows it.
    device_->setFullPage(true);
    device_->setPageOrientation(wanted.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // setPageSize returns false when the device rejects the size; then the code and size revert to
    // the previous setting, while the orientation and copies in `wanted` are still taken.
    const bool taken = device_->setPageSize(wanted.Size);
    PaperSetting result = wanted;
    if (!taken) {
        result.Code = setting_.Code;
        result.Size = setting_.Size;
        device_->setPageSize(setting_.Size);
    }
    // Margins are zeroed after the size is set, so the layout always ends full page with no
    // margins.
    device_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    device_->setCopyCount(result.Copies);
    setting_ = result;
}

void CupsPrinter::SetCopies(int copies) {
    // Counts below 1 become 1, so 0 or -3 give one copy; without a device only the setting holds
    // the count.
    setting_.Copies = std::max(1, copies);
    if (device_)
        device_->setCopyCount(setting_.Copies);
}

DeviceCaps CupsPrinter::Caps() {
    if (!device_)
        throw Failure(QStringLiteral("Выбранный принтер недоступен"));
    // The sheet comes from the setting at the job's dpi; the unprintable border comes from the
    // device's layout, in the layout's own units.
    const QSize sheet = setting_.SheetPixels(resolution_);
    const QPageLayout layout = device_->pageLayout();
    const QMarginsF border = layout.minimumMargins();
    // Both unit enumerations list the same units in the same order.
    const auto unit = static_cast<QPageSize::Unit>(layout.units());
    DeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = resolution_;
    caps.PhysicalWidth = sheet.width();
    caps.PhysicalHeight = sheet.height();
    caps.PhysicalOffsetX = ToDevicePixels(border.left(), unit, resolution_);
    caps.PhysicalOffsetY = ToDevicePixels(border.top(), unit, resolution_);
    // Example: a sheet 9921 px wide with 12 pt side margins (200 px each at 1200 dpi) gives
    // HorzRes 9521; borders wider than the sheet give 0, never a negative size.
    caps.HorzRes = std::max(0, sheet.width() - caps.PhysicalOffsetX -
                                   ToDevicePixels(border.right(), unit, resolution_));
    caps.VertRes = std::max(0, sheet.height() - caps.PhysicalOffsetY -
                                   ToDevicePixels(border.bottom(), unit, resolution_));
    return caps;
}

bool CupsPrinter::ShowPropertiesDialog() {
    if (!device_)
        return false;
    // names_[current_] is valid here, because device_ exists only after Load of a valid index.
    const QString queue = names_[current_];
    PrinterOptionsDialog dialog(queue, QueueOptionsOf(info_), jobOptions_,
                                QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The options are replaced only on OK; a cancelled dialog leaves the earlier choice in force.
    jobOptions_ = dialog.Chosen();
    return true;
}

// --- calibration ----------------------------------------------------------------------------

TfCalibration CupsPrinter::CalibrationInForce() const {
    if (!calibrated_ || !device_)
        return {};
    // The calibration is looked up by queue name on each call.
    return TfCalibration::Of(names_[current_]);
}

QString CupsPrinter::CalibrationSummary() const {
    // With no device the summary is empty, and PrintForm then disables its calibration button;
    // "калибровка отключена" is not empty, so the button stays enabled for turning calibration
    // back on.
    if (!device_)
        return {};
    if (!calibrated_)
        return QStringLiteral("калибровка отключена");
    return CalibrationInForce().Summary();
}

bool CupsPrinter::ShowCalibrationDialog() {
    if (!device_)
        return false;
    TfCalibrationWizard wizard(*this, names_[current_], QApplication::activeWindow());
    wizard.exec();
    // Reports whether the wizard changed anything, whichever button closed it.
    return wizard.Changed();
}

// --- the job --------------------------------------------------------------------------------

Canvas* CupsPrinter::PageCanvas() {
    return Printing() ? pdf_.PageCanvas() : nullptr;
}

void CupsPrinter::StartJob() {
    if (!device_)
        throw Failure(QStringLiteral("Выбранный принтер недоступен"));
    const QString queue = names_[current_];
    // QTemporaryFile replaces XXXXXX with a unique part, giving one file per job in the system
    // temp directory.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/formwright-XXXXXX.pdf"));
    if (!file->open())
        throw Failure(NotSent(queue, file->errorString()));
    // The file is opened before the PDF writer starts, and jobFile_ takes it only after both
    // succeed, so a failure leaves no job open.
    if (!pdf_.Begin(*file, resolution_, title_, setting_.Layout()))
        throw Failure(NotSent(queue, file->errorString()));
    jobFile_ = std::move(file);
    jobQueue_ = queue;
    // Media, copies and calibration are fixed here, so setting changes made during the job reach
    // only the next one.
    jobMedia_ = MediaOf(setting_);
    jobCopies_ = setting_.Copies;
    jobSheet_ = CalibrationInForce().SheetTransform(resolution_);
    // The first page opens with the current caps and the calibration transform; NextPage repeats
    // this for each later page.
    pdf_.OpenPage(Caps(), jobSheet_);
}

void CupsPrinter::NextPage() {
    if (!pdf_.NewPage())
        throw Failure(NotSent(jobQueue_, jobFile_->errorString()));
    pdf_.OpenPage(Caps(), jobSheet_);
}

void CupsPrinter::FinishJob() {
    // The PDF is completed and the file closed before lp runs, so lp reads the whole content.
    pdf_.End();
    jobFile_->close();

    QStringList args{QStringLiteral("-d"), jobQueue_};
    if (!title_.isEmpty())
        args << QStringLiteral("-t") << title_;
    args << QStringLiteral("-n") << QString::number(jobCopies_);
    args << QStringLiteral("-o") << QStringLiteral("collate=false");
    args << QStringLiteral("-o") << QStringLiteral("media=") + jobMedia_;
    // Forms are printed as laid out, never fitted to the sheet.
    args << QStringLiteral("-o") << QStringLiteral("print-scaling=none");
    // The dialog's options follow the fixed ones, each as its own -o key=value.
    for (auto it = jobOptions_.cbegin(); it != jobOptions_.cend(); ++it)
        args << QStringLiteral("-o") << it.key() + u'=' + it.value();
    // "--" ends the options, so lp cannot read a file name that begins with '-' as an option.
    args << QStringLiteral("--") << jobFile_->fileName();

    // The event loop runs while the spooler takes the job: the progress window answers.
    QProcess lp;
    const SpoolerRun run = RunSpoolerProgram(lp, QStringLiteral("lp"), args, spoolerTimeoutMs_);
    // The queue name is copied because DropJob clears jobQueue_, and each message below needs it.
    const QString queue = jobQueue_;
    // The job is dropped before the outcome is judged, so every path below leaves no job open.
    DropJob();
    if (run == SpoolerRun::NotStarted)
        throw Failure(NotSent(queue, QStringLiteral("программа lp не найдена")));
    if (run == SpoolerRun::TimedOut) {
        // lp may have handed the job over before it stopped answering.
        throw Failure(QStringLiteral("Спулер не ответил за %1 с при отправке задания на принтер "
                                     "\"%2\". Задание, возможно, все же стоит в очереди: "
                                     "проверьте очередь принтера, прежде чем печатать снова.")
                          .arg((spoolerTimeoutMs_ + 999) / 1000)
                          .arg(queue));
    }
    // A crash or a nonzero exit is reported with lp's standard error, trimmed.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw Failure(NotSent(queue, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));

    // For stdout "request id is Queue-12 (1 file(s))" this captures "Queue-12"; with no match
    // lastJob_ becomes empty, so an older id is never left behind.
    static const QRegularExpression requestId(QStringLiteral(R"(request id is (\S+))"));
    const auto m = requestId.match(QString::fromLocal8Bit(lp.readAllStandardOutput()));
    lastJob_ = m.hasMatch() ? m.captured(1) : QString();
}

void CupsPrinter::CancelJob() {
    // A cancelled job is only dropped: lp never runs, so the spooler gets nothing.
    DropJob();
}

void CupsPrinter::DropJob() {
    // Resetting jobFile_ lets QTemporaryFile remove its file, which it does by default, and the
    // cleared jobQueue_ leaves no job state behind.
    pdf_.End();
    jobFile_.reset();
    jobQueue_.clear();
}
