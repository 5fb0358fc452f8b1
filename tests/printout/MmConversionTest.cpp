/*
 * Checks the millimetre conversions: MmToPixels at a device's resolution and its saturation at
 * both ends of the int range, and MmToUnits in both scales. The classic scale must equal
 * MmToPixels at 96 dpi, and the exact scale must stay within half a unit of the true length.
 */
#include "MmConversion.h"
#include "Printer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(MmConversion, MillimetresAtTheDevicesResolutionLessFourDots) {
    struct Row {
        int dpi;
        int mm;
        qint32 units;
    };
    // At 96 dpi the scale is 92 dots per inch, rounded to nearest: 100 mm gives 100 × 92 / 25.4 =
    // 362.2, so 362. At 120 dpi, 116 per inch turns 10 mm into 45.7, so 46.
    const Row rows[] = {
        {96, 0, 0},     {96, 1, 4},      {96, 10, 36},  {96, 25, 91},    {96, 100, 362},
        {96, 210, 761}, {96, 297, 1076}, {120, 10, 46}, {120, 100, 457}, {96, -10, -36},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dpi << " dpi, " << r.mm << " mm");
        EXPECT_EQ(MmToPixels(r.dpi, r.mm), r.units);
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(PixelsPerMm(96)), 92 / 25.4);
}

TEST(MmConversion, TheWholeIntegerRangeSaturatesInsteadOfWrapping) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(MmToPixels(96, kMax), std::numeric_limits<qint32>::max());
    EXPECT_EQ(MmToPixels(96, kMin), std::numeric_limits<qint32>::min());
    EXPECT_EQ(MmToPixels(96, 10000), 36220);
    EXPECT_EQ(MmToPixels(96, -10000), -36220);
}

}  // namespace

namespace {

// Exact millimetres land within half a page unit of the sheet's millimetre at any distance; the
// classic scale drifts 0.4 % (0.94 mm at 220 mm).
TEST(MmConversion, ExactMillimetresDoNotDrift) {
    const double mmPerUnit = 25.4 / frUnitsPerInch;
    for (const int mm : {0, 1, 10, 100, 220, 280, 420, 1000, 10000}) {
        SCOPED_TRACE(testing::Message() << mm << " mm");
        EXPECT_LE(std::abs(MmToUnits(TfMmScale::Exact, mm) * mmPerUnit - mm), mmPerUnit / 2);
        EXPECT_EQ(MmToUnits(TfMmScale::Classic, mm), MmToPixels(96, mm));
    }
    // Classic 220 mm is 797 units, which lie about 0.94 mm beyond the sheet's 220 mm.
    EXPECT_NEAR(220 - MmToUnits(TfMmScale::Classic, 220) * mmPerUnit, -0.94, 0.01);
    EXPECT_EQ(MmToUnits(TfMmScale::Exact, 10), 36);
    EXPECT_EQ(MmToUnits(TfMmScale::Exact, 100), 361);
    EXPECT_EQ(MmToUnits(TfMmScale::Exact, 280), 1010);
}

}  // namespace
