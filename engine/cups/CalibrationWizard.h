#pragma once

#include "Calibration.h"

#include <QDialog>
#include <QSizeF>

class Canvas;
class CupsPrinter;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The crosses of the test sheet on a sheet of that size in millimetres: 20 mm in from the top
// left and from the bottom right corner.
TfCrossMeasurement CalibrationCrosses(QSizeF sheetMm);
// Draws the test sheet on a page canvas (origin at the printable area's corner): the two crosses
// with a millimetre scale on each arm, and what they are for.
void DrawCalibrationSheet(Canvas& canvas, const QString& caption);

// "Калибровка принтера…": prints the test sheet on the queue, takes where the user measured
// the crosses, computes the correction, and keeps it for the queue on OK. The correction can
// also be typed by hand or reset.
class TfCalibrationWizard : public QDialog {
    Q_OBJECT
public:
    TfCalibrationWizard(CupsPrinter& printer, const QString& queue, QWidget* parent = nullptr);

    // The calibration was stored.
    bool Changed() const { return changed_; }

    // The correction as shown in the fields.
    TfCalibration Shown() const;
    void Show(const TfCalibration& calibration);

    // "Напечатать тестовый лист": through the queue with the calibration kept for it.
    void PrintSheet();
    // "Рассчитать": the correction from the measured crosses, or the refusal.
    void Compute();
    // "Сбросить": no correction.
    void Reset();

    QPushButton* PrintButton{nullptr};
    QDoubleSpinBox* FirstX{nullptr};
    QDoubleSpinBox* FirstY{nullptr};
    QDoubleSpinBox* SecondX{nullptr};
    QDoubleSpinBox* SecondY{nullptr};
    QPushButton* ComputeButton{nullptr};
    QLabel* Result{nullptr};
    QDoubleSpinBox* OffsetX{nullptr};
    QDoubleSpinBox* OffsetY{nullptr};
    QDoubleSpinBox* ScaleX{nullptr};
    QDoubleSpinBox* ScaleY{nullptr};
    QPushButton* ResetButton{nullptr};
    QPushButton* OkButton{nullptr};
    QPushButton* CancelButton{nullptr};

    void accept() override;

private:
    TfCrossMeasurement Crosses() const;

    CupsPrinter& printer_;
    QString queue_;
    // The calibration in force when the sheet was printed, the one the crosses show.
    TfCalibration printedWith_;
    bool changed_{false};
};
