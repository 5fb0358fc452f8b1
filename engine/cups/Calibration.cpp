/*
 * Keeps a printer calibration per CUPS queue in the user's settings and derives one from two
 * measured crosses. Every value is an integer: offsets are tenths of a millimetre and scales are
 * hundredths of a percent. SheetTransform turns them into a device-pixel transform, Apply into a
 * millimetre mapping and Summary into dialog text. Of and Store share one settings group per
 * queue. CalibrationFromCrosses solves each axis on its own, against the calibration that was in
 * force when the test sheet was printed.
 */
#include "Calibration.h"

#include <QLocale>
#include <QSettings>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMmPerInch = 25.4;

QSettings Settings() {
    return QSettings(QStringLiteral("Formwright"), QStringLiteral("quillbox"));
}

QString Group(const QString& queue) {
    return QStringLiteral("Calibration/") + queue;
}

// "+1,2", "−0,8", "0,0": the sign of the calibration as the user reads a ruler.
QString Signed(int value, int decimals, double unit) {
    const QString digits =
        QLocale(QLocale::Russian).toString(std::abs(value) / unit, 'f', decimals);
    if (value > 0)
        return QLatin1Char('+') + digits;
    if (value < 0)
        return QChar(0x2212) + digits;
    return digits;
}

// Rounds to the nearest tenth of a millimetre: 1.26 mm gives 13.
int Tenths(double mm) {
    return static_cast<int>(std::nearbyint(mm * 10));
}

// A fraction to hundredths of a percent: 0.004 (0.4 %) gives 40.
int Hundredths(double fraction) {
    return static_cast<int>(std::nearbyint(fraction * 10000));
}

}  // namespace

bool TfCalibration::InRange() const {
    return std::abs(OffsetX) <= MaxOffset && std::abs(OffsetY) <= MaxOffset &&
           std::abs(ScaleX) <= MaxScale && std::abs(ScaleY) <= MaxScale;
}

// Qt applies the later scale to points before the earlier translate, so p maps to p·(1 + scale) +
// offset, as in Apply. At 300 dpi, OffsetX 12 becomes 1.2 mm × 11.81 px/mm, about 14.2 px.
QTransform TfCalibration::SheetTransform(double dotsPerInch) const {
    const double perMm = dotsPerInch / kMmPerInch;
    QTransform t;
    t.translate(OffsetX / 10.0 * perMm, OffsetY / 10.0 * perMm);
    t.scale(1 + ScaleX / 10000.0, 1 + ScaleY / 10000.0);
    return t;
}

// For example, ScaleX 40 and OffsetX 12 map x = 100 mm to 100 × 1.004 + 1.2 = 101.6 mm.
QPointF TfCalibration::Apply(QPointF mm) const {
    return {mm.x() * (1 + ScaleX / 10000.0) + OffsetX / 10.0,
            mm.y() * (1 + ScaleY / 10000.0) + OffsetY / 10.0};
}

QString TfCalibration::Summary() const {
    if (IsZero())
        return QStringLiteral("калибровка: нет");
    QString text = QStringLiteral("калибровка: %1 / %2 мм")
                       .arg(Signed(OffsetX, 1, 10), Signed(OffsetY, 1, 10));
    if (ScaleX != 0 || ScaleY != 0)
        text += QStringLiteral(", масштаб %1 / %2 %")
                    .arg(Signed(ScaleX, 2, 100), Signed(ScaleY, 2, 100));
    return text;
}

// A missing key reads as 0. If any field is out of range, the whole calibration becomes zero;
// nothing is clamped.
TfCalibration TfCalibration::Of(const QString& queue) {
    QSettings settings = Settings();
    settings.beginGroup(Group(queue));
    TfCalibration c;
    c.OffsetX = settings.value(QStringLiteral("OffsetX"), 0).toInt();
    c.OffsetY = settings.value(QStringLiteral("OffsetY"), 0).toInt();
    c.ScaleX = settings.value(QStringLiteral("ScaleX"), 0).toInt();
    c.ScaleY = settings.value(QStringLiteral("ScaleY"), 0).toInt();
    return c.InRange() ? c : TfCalibration{};
}

// Removing the group first means that a zero calibration leaves no keys behind. sync writes the
// change at once.
void TfCalibration::Store(const QString& queue, const TfCalibration& calibration) {
    QSettings settings = Settings();
    settings.remove(Group(queue));
    if (!calibration.IsZero()) {
        settings.beginGroup(Group(queue));
        settings.setValue(QStringLiteral("OffsetX"), calibration.OffsetX);
        settings.setValue(QStringLiteral("OffsetY"), calibration.OffsetY);
        settings.setValue(QStringLiteral("ScaleX"), calibration.ScaleX);
        settings.setValue(QStringLiteral("ScaleY"), calibration.ScaleY);
        settings.endGroup();
    }
    settings.sync();
}

TfCalibrationResult CalibrationFromCrosses(const TfCrossMeasurement& m,
                                           const TfCalibration& inForce) {
    TfCalibrationResult result;
    // Nominal and measured spans must both be positive on each axis. Otherwise the ratios below
    // would be negative or divide by zero.
    const QPointF nominal = m.NominalSecond - m.NominalFirst;
    const QPointF measured = m.MeasuredSecond - m.MeasuredFirst;
    if (nominal.x() <= 0 || nominal.y() <= 0) {
        result.Refusal = QStringLiteral("Кресты тестового листа стоят не по диагонали");
        return result;
    }
    if (measured.x() <= 0 || measured.y() <= 0) {
        result.Refusal = QStringLiteral(
            "Второй крест должен быть правее и ниже первого: проверьте, не перепутаны ли кресты "
            "или оси");
        return result;
    }
    // On paper a sheet point x lands at k·x + d, of which the calibration in force (x·(1 + c)
    // + o) is a part: k·(1 + c) and k·o + d are what the crosses show.
    auto solve = [](double nominalLength, double measuredLength, double nominalFirst,
                    double measuredFirst, int scaleInForce, int offsetInForce, int& scale,
                    int& offset) {
        // whole = k·(1 + c) and shift = k·o + d, so k and d are recovered by taking out the
        // correction in force. The new correction must satisfy k·(x·(1 + c′) + o′) + d = x, which
        // gives c′ = 1/k − 1 and o′ = −d/k. Example, with no correction in force: nominal 20 and
        // 190, measured 21 and 191.34. Then whole = 1.002, shift = 0.96, scale = −20 (−0.20 %) and
        // offset = −10 (−1.0 mm).
        const double whole = measuredLength / nominalLength;
        const double shift = measuredFirst - whole * nominalFirst;
        const double k = whole / (1 + scaleInForce / 10000.0);
        const double d = shift - k * offsetInForce / 10.0;
        scale = Hundredths(1 / k - 1);
        offset = Tenths(-d / k);
    };
    TfCalibration c;
    solve(nominal.x(), measured.x(), m.NominalFirst.x(), m.MeasuredFirst.x(), inForce.ScaleX,
          inForce.OffsetX, c.ScaleX, c.OffsetX);
    solve(nominal.y(), measured.y(), m.NominalFirst.y(), m.MeasuredFirst.y(), inForce.ScaleY,
          inForce.OffsetY, c.ScaleY, c.OffsetY);
    // The limits are checked on the solved values. The refusal quotes them so the user can see how
    // far off the measurement was.
    if (std::abs(c.ScaleX) > TfCalibration::MaxScale ||
        std::abs(c.ScaleY) > TfCalibration::MaxScale) {
        result.Refusal = QStringLiteral(
                             "Поправка масштаба вышла больше 5 % (%1 / %2 %): так ошибается не "
                             "принтер, а измерение. Проверьте числа")
                             .arg(QLocale(QLocale::Russian).toString(c.ScaleX / 100.0, 'f', 2),
                                  QLocale(QLocale::Russian).toString(c.ScaleY / 100.0, 'f', 2));
        return result;
    }
    if (std::abs(c.OffsetX) > TfCalibration::MaxOffset ||
        std::abs(c.OffsetY) > TfCalibration::MaxOffset) {
        result.Refusal = QStringLiteral(
                             "Сдвиг вышел больше 15 мм (%1 / %2 мм): так ошибается не принтер, а "
                             "измерение. Проверьте числа")
                             .arg(QLocale(QLocale::Russian).toString(c.OffsetX / 10.0, 'f', 1),
                                  QLocale(QLocale::Russian).toString(c.OffsetY / 10.0, 'f', 1));
        return result;
    }
    // Calibration is set only when both checks pass, and Refusal then stays empty.
    result.Calibration = c;
    return result;
}
