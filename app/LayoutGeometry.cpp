/*
 * Converts field places between the store's whole millimetres, the engine's page units and screen
 * pixels, and turns mouse points and drags into grips and new places. Stored millimetres go
 * through the template's scale, as the builder converts them, while pictures use true millimetres;
 * both are then multiplied by the zoom from the sheet's corner.
 */
#include "LayoutGeometry.h"

#include "MmConversion.h"
#include "Printer.h"
#include "Rounding.h"

#include <algorithm>

namespace LayoutGeometry {
namespace {

// Screen pixels of one stored millimetre at this zoom.
double PixelsPerStoredMm(double zoom, TfMmScale scale) {
    // Example: 4 units per stored millimetre at zoom 2 gives 8 pixels per millimetre.
    return zoom * static_cast<double>(UnitsPerMm(scale));
}

}  // namespace

QRect FieldUnits(const FieldMm& field, TfMmScale scale) {
    return {MmToUnits(scale, field.left), MmToUnits(scale, field.top),
            MmToUnits(scale, field.width), MmToUnits(scale, field.height)};
}

QRect FieldOnScreen(const FieldMm& field, TfMmScale scale, QPoint origin, double zoom) {
    const QRect u = FieldUnits(field, scale);
    // As the engine scales an object: the corner and the size each rounded.
    return {origin.x() + frRound(u.left() * zoom), origin.y() + frRound(u.top() * zoom),
            frRound(u.width() * zoom), frRound(u.height() * zoom)};
}

double TrueMmToUnits(double mm) {
    // One inch is 25.4 mm, so 25.4 mm gives frUnitsPerInch units and 10 mm gives 10/25.4 of them.
    return mm * frUnitsPerInch / 25.4;
}

QRectF MmOnScreen(const QRectF& mm, QPoint origin, double zoom) {
    return {origin.x() + TrueMmToUnits(mm.left()) * zoom,
            origin.y() + TrueMmToUnits(mm.top()) * zoom, TrueMmToUnits(mm.width()) * zoom,
            TrueMmToUnits(mm.height()) * zoom};
}

QRect HandleRect(const QRect& field, Grip grip) {
    const int l = field.left();
    // QRect's right() and bottom() are the last pixel inside, so one is added to reach the outer
    // edge on which the handles are centred.
    const int r = field.right() + 1;
    const int t = field.top();
    const int b = field.bottom() + 1;
    const int cx = (l + r) / 2;
    const int cy = (t + b) / 2;
    QPoint c;
    switch (grip) {
        case Grip::Left:
            c = {l, cy};
            break;
        case Grip::TopLeft:
            c = {l, t};
            break;
        case Grip::Top:
            c = {cx, t};
            break;
        case Grip::TopRight:
            c = {r, t};
            break;
        case Grip::Right:
            c = {r, cy};
            break;
        case Grip::BottomRight:
            c = {r, b};
            break;
        case Grip::Bottom:
            c = {cx, b};
            break;
        case Grip::BottomLeft:
            c = {l, b};
            break;
        case Grip::None:
        case Grip::Move:
            return {};
    }
    // Centred on the point: 7/2 is 3, so a handle at x 100 spans 97 to 103.
    return {c.x() - kHandleSize / 2, c.y() - kHandleSize / 2, kHandleSize, kHandleSize};
}

Grip GripAt(const QRect& field, bool selected, QPoint point) {
    if (selected) {
        // Corners before edges: on a small field the squares overlap.
        for (Grip g : {Grip::TopLeft, Grip::TopRight, Grip::BottomRight, Grip::BottomLeft,
                       Grip::Left, Grip::Top, Grip::Right, Grip::Bottom}) {
            if (HandleRect(field, g).contains(point))
                return g;
        }
    }
    // For an unselected field, or a point on none of the handles, the only grip is the field
    // itself.
    return field.contains(point) ? Grip::Move : Grip::None;
}

FieldMm Dragged(const FieldMm& start, Grip grip, QPoint delta, double zoom, TfMmScale scale) {
    const double perMm = PixelsPerStoredMm(zoom, scale);
    if (perMm <= 0)
        return start;
    // Both deltas are rounded to whole stored millimetres from the total drag: at 4 pixels per
    // millimetre, a 10-pixel drag gives 2.5, which becomes 2.
    const int dx = frRound(delta.x() / perMm);
    const int dy = frRound(delta.y() / perMm);
    FieldMm f = start;
    if (grip == Grip::Move) {
        f.left += dx;
        f.top += dy;
        return f;
    }
    const bool left = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
    const bool right = grip == Grip::Right || grip == Grip::TopRight || grip == Grip::BottomRight;
    const bool top = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
    const bool bottom =
        grip == Grip::Bottom || grip == Grip::BottomLeft || grip == Grip::BottomRight;
    if (left) {
        // The left edge can go right only until 1 mm of width is left, and the right edge stays
        // put. Example: width 5 with dx 8 gives d 4, so left grows by 4 and width becomes 1.
        const int d = std::min(dx, start.width - 1);
        f.left = start.left + d;
        f.width = start.width - d;
    } else if (right) {
        f.width = std::max(start.width + dx, 1);
    }
    if (top) {
        const int d = std::min(dy, start.height - 1);
        f.top = start.top + d;
        f.height = start.height - d;
    } else if (bottom) {
        f.height = std::max(start.height + dy, 1);
    }
    return f;
}

double PageWidthZoom(QSizeF sheet, QSize view, int margin) {
    if (sheet.width() <= 0)
        return 1;
    // Never below 5 %, and 1 for a sheet of no width. Example: a view 800 wide, margin 12 and a
    // sheet 600 units wide give (800 − 24) / 600 ≈ 1.29.
    return std::max(0.05, (view.width() - 2.0 * margin) / sheet.width());
}

double WholePageZoom(QSizeF sheet, QSize view, int margin) {
    if (sheet.width() <= 0 || sheet.height() <= 0)
        return 1;
    // The smaller of the two fits keeps the whole sheet inside the view.
    return std::max(0.05, std::min((view.width() - 2.0 * margin) / sheet.width(),
                                   (view.height() - 2.0 * margin) / sheet.height()));
}

}  // namespace LayoutGeometry
