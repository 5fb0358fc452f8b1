#pragma once

#include <QtGlobal>

// How a template's millimetres become page units.
enum class TfMmScale {
    // (96 - 4) / 25.4 units a millimetre: templates stored before exact millimetres were placed
    // with it, 0.4 % short of the sheet's scale.
    Classic,
    // The sheet's own scale, frUnitsPerInch / 25.4 units a millimetre.
    Exact,
};

// Millimetres of a template into page units: (dots per inch - 4) / 25.4 units per millimetre,
// rounded halves to even. A result beyond the 32-bit range saturates.
long double PixelsPerMm(int dotsPerInch);
qint32 MmToPixels(int dotsPerInch, int mm);

// Page units of one millimetre, and of `mm` millimetres (rounded halves to even), in a scale.
long double UnitsPerMm(TfMmScale scale);
qint32 MmToUnits(TfMmScale scale, int mm);
