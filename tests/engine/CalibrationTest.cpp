/*
 * Tests the printer calibration. `CalibrationFromCrosses` turns two measured crosses into a
 * `TfCalibration`, or refuses with a reason. `Summary` formats the correction. `SheetTransform`
 * and `Apply` map points with it. `Store` and `Of` keep it per queue in the user's settings. The
 * expected values show offsets in tenths of a millimetre and scales in hundredths of a percent:
 * `{15, -20, 40, -25}` is +1.5 / −2.0 mm and +0.40 / −0.25 %.
 */
#include "Calibration.h"

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A printer that puts sheet point x at k·x + d, measured at the two crosses of an A4 sheet.
TfCrossMeasurement Measured(double kx, double dx, double ky, double dy) {
    // The crosses sit 20 mm from the top-left corner and at 190 mm across, 277 mm down.
    TfCrossMeasurement m;
    m.NominalFirst = {20, 20};
    m.NominalSecond = {190, 277};
    m.MeasuredFirst = {kx * 20 + dx, ky * 20 + dy};
    m.MeasuredSecond = {kx * 190 + dx, ky * 277 + dy};
    return m;
}

TEST(Calibration, TheCrossesGiveTheCorrection) {
    struct Case {
        const char* name;
        TfCrossMeasurement crosses;
        TfCalibration inForce;
        TfCalibration expected;
    };
    // For offset and scale together the expected offsets match −d/k: −1.2/1.004 ≈ −1.195 mm gives
    // −12, and 0.8/0.9975 ≈ 0.802 mm gives 8. With a correction in force, the residual is added:
    // −0.8 mm plus −0.7 mm gives −15. Halves round to even: −2.5 tenths gives −2, and −7.5 gives
    // −8.
    const Case cases[] = {
        {"an exact printer needs none", Measured(1, 0, 1, 0), {}, {}},
        {"1,5 mm right and 2 mm up is corrected back",
         Measured(1, 1.5, 1, -2),
         {},
         {-15, 20, 0, 0}},
        // 0,4 % long across: drawn 0,398 % shorter; 0,25 % short down: 0,251 % longer.
        {"long across, short down", Measured(1.004, 0, 0.9975, 0), {}, {0, 0, -40, 25}},
        {"offset and scale together", Measured(1.004, 1.2, 0.9975, -0.8), {}, {-12, 8, -40, 25}},
        // Printed with the right correction already: the crosses land where they belong and the
        // correction stays.
        {"a sheet printed calibrated keeps it",
         Measured(1, 0, 1, 0),
         {-15, 20, -40, 25},
         {-15, 20, -40, 25}},
        // Printed with half the offset: the rest is added.
        {"what is left is added", Measured(1, 0.7, 1, -1), {-8, 10, 0, 0}, {-15, 20, 0, 0}},
        {"halves of a tenth round to even", Measured(1, 0.25, 1, 0.75), {}, {-2, -8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TfCalibrationResult r = CalibrationFromCrosses(c.crosses, c.inForce);
        // The refusal is streamed out so a case that fails to compute shows its reason.
        ASSERT_TRUE(r.Calibration.has_value()) << r.Refusal.toStdString();
        EXPECT_EQ(*r.Calibration, c.expected);
        EXPECT_TRUE(r.Refusal.isEmpty());
    }
}

TEST(Calibration, NonsenseIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        TfCrossMeasurement crosses;
        const char* reason;
    };
    TfCrossMeasurement swapped = Measured(1, 0, 1, 0);
    std::swap(swapped.MeasuredFirst, swapped.MeasuredSecond);
    TfCrossMeasurement axes = Measured(1, 0, 1, 0);
    // The second cross becomes (277, 20), level with the first, so it is not below it.
    axes.MeasuredSecond = {axes.MeasuredSecond.y(), axes.MeasuredFirst.x()};
    // A scale of 1.06 needs about −5.66 %, and 0.95 needs about +5.26 %. Both are past the 5 %
    // limit. A 20 mm shift is past 15 mm.
    const Case cases[] = {
        {"crosses in the wrong order", swapped, "Второй крест должен быть правее и ниже первого"},
        {"a cross's numbers swapped", axes, "Второй крест должен быть правее и ниже первого"},
        {"scale above 5 %", Measured(1.06, 0, 1, 0), "Поправка масштаба вышла больше 5 %"},
        {"scale just above 5 % down", Measured(1, 0, 0.95, 0),
         "Поправка масштаба вышла больше 5 %"},
        {"an offset of 2 cm", Measured(1, 20, 1, 0), "Сдвиг вышел больше 15 мм"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TfCalibrationResult r = CalibrationFromCrosses(c.crosses, {});
        EXPECT_FALSE(r.Calibration.has_value());
        // Only the start is compared, so a refusal may carry more detail after its reason.
        EXPECT_TRUE(r.Refusal.startsWith(QString::fromUtf8(c.reason))) << r.Refusal.toStdString();
    }
    // Within the bounds is no refusal.
    EXPECT_TRUE(CalibrationFromCrosses(Measured(1.045, 14, 0.96, -14), {}).Calibration);
}

TEST(Calibration, SummaryAndTransform) {
    // An all-zero correction reads "нет". The scale part is left out when both scales are zero, a
    // zero offset has no sign, and the text uses a decimal comma and a true minus.
    EXPECT_EQ(TfCalibration{}.Summary(), QStringLiteral("калибровка: нет"));
    EXPECT_EQ((TfCalibration{12, -8, 0, 0}.Summary()),
              QStringLiteral("калибровка: +1,2 / −0,8 мм"));
    EXPECT_EQ((TfCalibration{15, -20, 40, -25}.Summary()),
              QStringLiteral("калибровка: +1,5 / −2,0 мм, масштаб +0,40 / −0,25 %"));
    EXPECT_EQ((TfCalibration{0, 3, 0, 0}.Summary()), QStringLiteral("калибровка: 0,0 / +0,3 мм"));

    // At 254 dots an inch a millimetre is 10 dots.
    const TfCalibration c{15, -20, 40, -25};
    // An offset of 15 tenths is 1.5 mm, so at 10 dots a millimetre the corner moves 15 dots.
    const QPointF corner = c.SheetTransform(254).map(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), 15, 1e-9);
    EXPECT_NEAR(corner.y(), -20, 1e-9);
    const QPointF far = c.SheetTransform(254).map(QPointF(2000, 2800));
    EXPECT_NEAR(far.x(), 2000 * 1.004 + 15, 1e-9);
    EXPECT_NEAR(far.y(), 2800 * 0.9975 - 20, 1e-9);
    // `Apply` works in millimetres, so the offset is added as 1.5 and −2.
    EXPECT_EQ(c.Apply({200, 280}), QPointF(200 * 1.004 + 1.5, 280 * 0.9975 - 2));
}

TEST(Calibration, KeptPerQueueInTheUsersSettings) {
    QTemporaryDir dir;
    // User settings go to a temporary directory, so the test leaves the real user's settings
    // untouched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const TfCalibration c{15, -20, 40, -25};
    TfCalibration::Store(QStringLiteral("Office"), c);
    EXPECT_EQ(TfCalibration::Of(QStringLiteral("Office")), c);
    EXPECT_TRUE(TfCalibration::Of(QStringLiteral("Other")).IsZero());
    // What is kept out of range (a hand-edited file) is not applied.
    QSettings(QStringLiteral("Formwright"), QStringLiteral("quillbox"))
        .setValue(QStringLiteral("Calibration/Other/ScaleX"), 900);
    EXPECT_TRUE(TfCalibration::Of(QStringLiteral("Other")).IsZero());
    // Reset removes it.
    TfCalibration::Store(QStringLiteral("Office"), {});
    EXPECT_TRUE(TfCalibration::Of(QStringLiteral("Office")).IsZero());
    QSettings settings(QStringLiteral("Formwright"), QStringLiteral("quillbox"));
    EXPECT_FALSE(settings.childGroups().isEmpty());
    settings.beginGroup(QStringLiteral("Calibration"));
    EXPECT_FALSE(settings.childGroups().contains(QStringLiteral("Office")));
}

}  // namespace
