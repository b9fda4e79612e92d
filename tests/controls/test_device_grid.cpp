// Frames on device pixel boundaries: whole device pixels, one width on every
// side, rings that touch, at whole and fractional ratios and at the
// half-pixel offset a widget gets below the viewer's 65-pixel panel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "devicegrid.h"

using namespace controls;

namespace {

bool IsWhole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// The side in device pixels; fails the test unless its edges are whole.
QRectF OnDevice(const QRectF& logical, const QTransform& toDevice) {
    const QRectF device = toDevice.mapRect(logical);
    EXPECT_TRUE(IsWhole(device.left()) && IsWhole(device.top()) && IsWhole(device.right()) &&
                IsWhole(device.bottom()))
        << device.left() << " " << device.top() << " " << device.right() << " " << device.bottom();
    return QRectF(QPointF(std::round(device.left()), std::round(device.top())),
                  QPointF(std::round(device.right()), std::round(device.bottom())));
}

}  // namespace

TEST(DeviceGrid, FramesAndRingsKeepOneWidthAndTouch) {
    const QRect field(193, 32, 40, 22);
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        const QTransform toDevice =
            QTransform::fromScale(ratio, ratio) * QTransform::fromTranslate(0, 65 * ratio);
        const int width = DevicePenWidth(1, toDevice);
        EXPECT_EQ(width, ratio >= 2.0 ? 2 : 1);

        const auto frame = FrameSides(field, 1, toDevice);
        const QRectF left = OnDevice(frame[fsdLeft], toDevice),
                     right = OnDevice(frame[fsdRight], toDevice);
        const QRectF top = OnDevice(frame[fsdTop], toDevice),
                     bottom = OnDevice(frame[fsdBottom], toDevice);
        EXPECT_EQ(left.width(), width);
        EXPECT_EQ(right.width(), width);
        EXPECT_EQ(top.height(), width);
        EXPECT_EQ(bottom.height(), width);
        // Each pixel once: top and bottom fill the width between the sides.
        EXPECT_EQ(top.left(), left.right());
        EXPECT_EQ(top.right(), right.left());
        EXPECT_EQ(left.top(), top.top());
        EXPECT_EQ(left.bottom(), bottom.bottom());
        // The axis line on the bottom side runs over the corners.
        const QRectF axis = OnDevice(FrameLine(field, fsdBottom, 1, toDevice), toDevice);
        EXPECT_EQ(axis.left(), left.left());
        EXPECT_EQ(axis.right(), right.right());
        EXPECT_EQ(axis.top(), bottom.top());

        // Two rings inside the field: the outer starts on the field's edge
        // and the inner touches it on every side.
        const auto outer = RingSides(field, 0, 1, toDevice),
                   inner = RingSides(field, 1, 1, toDevice);
        const QRectF edge = toDevice.mapRect(QRectF(field));
        EXPECT_EQ(OnDevice(outer[fsdLeft], toDevice).left(), std::round(edge.left()));
        EXPECT_EQ(OnDevice(outer[fsdLeft], toDevice).right(),
                  OnDevice(inner[fsdLeft], toDevice).left());
        EXPECT_EQ(OnDevice(outer[fsdTop], toDevice).bottom(),
                  OnDevice(inner[fsdTop], toDevice).top());
        EXPECT_EQ(OnDevice(outer[fsdRight], toDevice).left(),
                  OnDevice(inner[fsdRight], toDevice).right());
        EXPECT_EQ(OnDevice(outer[fsdBottom], toDevice).top(),
                  OnDevice(inner[fsdBottom], toDevice).bottom());
    }
}
