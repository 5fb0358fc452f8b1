#pragma once

#include <QPointF>
#include <QString>
#include <QTransform>
#include <optional>

// Where a printer puts the sheet, corrected: every point of the sheet is drawn at
// p × (1 + scale) + offset, measured from the sheet's corner, so that it lands at p on paper.
// It belongs to the physical printer, so it is kept per CUPS queue in the user's settings.
struct TfCalibration {
    // Tenths of a millimetre, to the right and down.
    int OffsetX{0};
    int OffsetY{0};
    // Hundredths of a percent.
    int ScaleX{0};
    int ScaleY{0};

    // Corrections beyond these are no printer's: a measurement gone wrong.
    static constexpr int MaxOffset = 150;  // 15 mm
    static constexpr int MaxScale = 500;   // 5 %

    bool operator==(const TfCalibration&) const = default;
    bool IsZero() const { return *this == TfCalibration{}; }
    bool InRange() const;

    // The correction on a device canvas of that resolution whose origin is the sheet's corner.
    QTransform SheetTransform(double dotsPerInch) const;
    // Where a point of the sheet, in millimetres, is drawn.
    QPointF Apply(QPointF mm) const;
    // For the print dialog: "калибровка: +1,2 / −0,8 мм", with ", масштаб +0,40 / −0,25 %" when
    // the scale is corrected, or "калибровка: нет".
    QString Summary() const;

    // The calibration of a queue, zero when none is kept; what is kept out of range is ignored.
    static TfCalibration Of(const QString& queue);
    // Keeps it for the queue; a zero calibration is removed.
    static void Store(const QString& queue, const TfCalibration& calibration);
};

// The crosses of the test sheet, as printed and as measured, in millimetres from the sheet's
// corner: the first near the top left, the second near the bottom right.
struct TfCrossMeasurement {
    QPointF NominalFirst;
    QPointF NominalSecond;
    QPointF MeasuredFirst;
    QPointF MeasuredSecond;
};

// The calibration that puts the crosses where they belong, given the one that was in force when
// the sheet was printed. Refuses (with the reason, for the user) crosses in the wrong order or
// too close, and a correction beyond any printer's.
struct TfCalibrationResult {
    std::optional<TfCalibration> Calibration;
    QString Refusal;
};
TfCalibrationResult CalibrationFromCrosses(const TfCrossMeasurement& crosses,
                                           const TfCalibration& inForce);
