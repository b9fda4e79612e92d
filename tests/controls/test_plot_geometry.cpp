#include <gtest/gtest.h>

#include <limits>

#include "plotgeometry.h"

using namespace controls;

namespace {

// The viewer's chart: 618 x 473 with margins 50, 20, 20, 40.
const QRect kViewerArea(50, 20, 548, 413);

}  // namespace

TEST(PlotArea, IsTheChartLessItsMargins) {
    EXPECT_EQ(PlotArea({618, 473}, {.Left = 50, .Right = 20, .Top = 20, .Bottom = 40}),
              kViewerArea);
    EXPECT_TRUE(PlotArea({60, 473}, {.Left = 50, .Right = 20, .Top = 20, .Bottom = 40}).isEmpty());
    EXPECT_TRUE(PlotArea({618, 60}, {.Left = 50, .Right = 20, .Top = 20, .Bottom = 40}).isEmpty());
}

TEST(MapToPixel, PutsTheRangeEndsOnTheAreaEdgesAndRoundsToNearest) {
    const TRange x{0, 1024};
    const struct {
        double value;
        int column;
    } columns[] = {
        {0, 50},
        {1024, 597},  // first and last column
        {512, 324},   // 273.5 pixels in: halves go right
        {1, 51},      // 0.534 pixels
        {513, 324},   // 274.03 pixels: the square step's drop is vertical
        {-1024, -497},
        {2048, 1144},  // outside: the clip takes care of it
        {1e300, 50 + (1 << 20)},
        {-std::numeric_limits<double>::infinity(), 50 - (1 << 20)},
    };
    for (const auto& c : columns)
        EXPECT_EQ(MapToPixelX(c.value, x, kViewerArea), c.column) << c.value;

    const TRange y{-0.034375, 0.034375};
    const struct {
        double value;
        int row;
    } rows[] = {
        {0.034375, 20},  {-0.034375, 432},  // top and bottom row
        {0, 226},                           // exactly the middle: 206 of 412
        {0.03125, 39},                      // 18.73 pixels down
        {-0.03125, 413},                    // 393.27 pixels down
    };
    for (const auto& c : rows) EXPECT_EQ(MapToPixelY(c.value, y, kViewerArea), c.row) << c.value;

    // Halves go down: 1.5 rows below the top of a 4-row area.
    EXPECT_EQ(MapToPixelY(0.5, {0, 1}, QRect(0, 10, 1, 4)), 12);
}
