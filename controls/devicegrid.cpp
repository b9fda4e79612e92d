#include "devicegrid.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

QRectF DeviceRect(const QRectF& logical, const QTransform& toDevice) {
    const QRectF device = toDevice.mapRect(logical);
    return QRectF(QPointF(std::round(device.left()), std::round(device.top())),
                  QPointF(std::round(device.right()), std::round(device.bottom())));
}

}  // namespace

QRectF SnapToDevice(const QRectF& logical, const QTransform& toDevice) {
    return toDevice.inverted().mapRect(DeviceRect(logical, toDevice));
}

int DevicePenWidth(int logicalWidth, const QTransform& toDevice) {
    // A tiny allowance keeps 2 x 1.0 from rounding down to 1 through
    // representation error.
    const double scale = std::abs(toDevice.m11());
    return std::max(1, static_cast<int>(std::floor(logicalWidth * scale + 1e-9)));
}

namespace {

// The frame's side in device pixels; `corners` adds the corner squares.
QRectF DeviceFrameSide(const QRect& inner, TFrameSide side, int logicalWidth, const QTransform& toDevice,
                       bool corners) {
    const QRectF in = DeviceRect(QRectF(inner), toDevice);
    const double w = DevicePenWidth(logicalWidth, toDevice);
    const QRectF out = in.adjusted(-w, -w, w, w);
    const double left = corners ? out.left() : in.left(), right = corners ? out.right() : in.right();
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

}  // namespace

QRectF FrameLine(const QRect& inner, TFrameSide side, int logicalWidth, const QTransform& toDevice) {
    return toDevice.inverted().mapRect(DeviceFrameSide(inner, side, logicalWidth, toDevice, true));
}

std::array<QRectF, 4> FrameSides(const QRect& inner, int logicalWidth, const QTransform& toDevice) {
    const QTransform toLogical = toDevice.inverted();
    std::array<QRectF, 4> sides;
    for (TFrameSide side : {fsdLeft, fsdTop, fsdRight, fsdBottom})
        sides[side] = toLogical.mapRect(DeviceFrameSide(inner, side, logicalWidth, toDevice, false));
    return sides;
}

}  // namespace controls
