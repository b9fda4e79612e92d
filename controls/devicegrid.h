#pragma once

#include <QRect>
#include <QRectF>
#include <QTransform>
#include <array>

// Lines that keep one width at fractional scales. At a device pixel ratio of
// 1.5 a logical pixel edge can fall in the middle of a device pixel, so a
// one-pixel line or the edge of a fill comes out one device pixel thick in
// one place and two in the next. These helpers place edges on device pixel
// boundaries instead, through the painter's logical-to-device transform
// (scale and offset, no rotation). At a ratio of 1 they change nothing.
namespace controls {

// Width in whole device pixels of a line `logicalWidth` pixels wide: the
// width times the scale, rounded down, at least 1.
int DevicePenWidth(int logicalWidth, const QTransform& toDevice);

enum TFrameSide { fsdLeft, fsdTop, fsdRight, fsdBottom };

// One side of a frame `logicalWidth` pixels wide (DevicePenWidth) on the
// ring just outside `inner`, over its full length, corners included.
QRectF FrameLine(const QRect& inner, TFrameSide side, int logicalWidth, const QTransform& toDevice);

// The sides of the ring-th ring (0 the outermost) of a frame drawn inside
// `outer`, each ring `logicalWidth` pixels wide (DevicePenWidth) and touching
// the next, in the order and with the corners of FrameSides.
std::array<QRectF, 4> RingSides(const QRect& outer, int ring, int logicalWidth,
                                const QTransform& toDevice);

// The whole frame, each pixel once, in the order left, top, right, bottom:
// the left and right lines with their corners, the top and bottom between.
std::array<QRectF, 4> FrameSides(const QRect& inner, int logicalWidth, const QTransform& toDevice);

}  // namespace controls
