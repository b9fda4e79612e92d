#pragma once

#include <QRect>
#include <QSize>

#include "chartmodel.h"

// Where things go on the chart, as pure functions of sizes and ranges.
namespace controls {

struct TMargins {
    int Left = 50;
    int Right = 10;
    int Top = 10;
    int Bottom = 30;
};

// The chart less its margins; empty when the margins leave no room. The frame
// is drawn on the ring of pixels just outside it.
QRect PlotArea(QSize chartSize, TMargins margins);

// Pixel column of x: range.Low on the area's first column, range.High on its
// last, rounded to the nearest pixel (halves towards the right). Values far
// outside are clamped to +-2^20 pixels so that the result stays an int; the
// painter's clip does the rest. Precondition: range.IsValid(), x not NaN.
int MapToPixelX(double x, TRange range, const QRect& area);

// Pixel row of y: range.Low on the area's bottom row, range.High on its top
// row, rounded to the nearest pixel (halves downwards).
int MapToPixelY(double y, TRange range, const QRect& area);

}  // namespace controls
