/*
 * Works out frame lines in whole device pixels and returns them as logical rectangles for the
 * painter to fill. A rectangle is mapped to the device and rounded, grown or shrunk there by a
 * whole pen width, cut into sides, and mapped back. Rounding has to come before the width is
 * applied: rounding each edge of a line by itself could change its thickness.
 */
#include "devicegrid.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

// Rounds edges, not sizes, so rectangles that share an edge still share it afterwards. At a scale
// of 1.5 an edge at 3 maps to 4.5 and rounds to 5.
QRectF DeviceRect(const QRectF& logical, const QTransform& toDevice) {
    const QRectF device = toDevice.mapRect(logical);
    return QRectF(QPointF(std::round(device.left()), std::round(device.top())),
                  QPointF(std::round(device.right()), std::round(device.bottom())));
}

}  // namespace

int DevicePenWidth(int logicalWidth, const QTransform& toDevice) {
    // A tiny allowance keeps 2 x 1.0 from rounding down to 1 through
    // representation error.
    const double scale = std::abs(toDevice.m11());
    // 3 x 1.5 gives 4, and 1 x 0.5 is raised from 0 to 1.
    return std::max(1, static_cast<int>(std::floor(logicalWidth * scale + 1e-9)));
}

namespace {

// A side of the ring between two device rectangles; `corners` adds the
// corner squares to the top and bottom sides.
QRectF RingSide(const QRectF& out, const QRectF& in, TFrameSide side, bool corners) {
    const double left = corners ? out.left() : in.left(),
                 right = corners ? out.right() : in.right();
    switch (side) {
        case fsdLeft:
            return QRectF(QPointF(out.left(), out.top()), QPointF(in.left(), out.bottom()));
        case fsdRight:
            return QRectF(QPointF(in.right(), out.top()), QPointF(out.right(), out.bottom()));
        case fsdTop:
            return QRectF(QPointF(left, out.top()), QPointF(right, in.top()));
        case fsdBottom:
            return QRectF(QPointF(left, in.bottom()), QPointF(right, out.bottom()));
    }
    return {};
}

std::array<QRectF, 4> LogicalSides(const QRectF& out, const QRectF& in,
                                   const QTransform& toDevice) {
    // The transform needs an inverse, so its scale must not be zero.
    const QTransform toLogical = toDevice.inverted();
    std::array<QRectF, 4> sides;
    for (TFrameSide side : {fsdLeft, fsdTop, fsdRight, fsdBottom})
        sides[side] = toLogical.mapRect(RingSide(out, in, side, false));
    return sides;
}

}  // namespace

QRectF FrameLine(const QRect& inner, TFrameSide side, int logicalWidth,
                 const QTransform& toDevice) {
    const QRectF in = DeviceRect(QRectF(inner), toDevice);
    const double w = DevicePenWidth(logicalWidth, toDevice);
    // At a scale of 1.5, a left edge at 10 is device 15, and a line of width 1 covers 14 to 15.
    return toDevice.inverted().mapRect(RingSide(in.adjusted(-w, -w, w, w), in, side, true));
}

std::array<QRectF, 4> FrameSides(const QRect& inner, int logicalWidth, const QTransform& toDevice) {
    const QRectF in = DeviceRect(QRectF(inner), toDevice);
    const double w = DevicePenWidth(logicalWidth, toDevice);
    return LogicalSides(in.adjusted(-w, -w, w, w), in, toDevice);
}

std::array<QRectF, 4> RingSides(const QRect& outer, int ring, int logicalWidth,
                                const QTransform& toDevice) {
    const double w = DevicePenWidth(logicalWidth, toDevice);
    // The outer edge is rounded once and then inset by whole widths. At a scale of 2 with width 1,
    // ring 1 covers device pixels 2 to 4 from the edge, starting where ring 0 ends.
    const QRectF out =
        DeviceRect(QRectF(outer), toDevice).adjusted(ring * w, ring * w, -ring * w, -ring * w);
    return LogicalSides(out, out.adjusted(w, w, -w, -w), toDevice);
}

}  // namespace controls
