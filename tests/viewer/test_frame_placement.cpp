// Where the window's frame opens, in screen pixels: at the designed place
// unless the screen's available area is too small from there.

#include <gtest/gtest.h>

#include "frameplacement.h"

// Each axis is settled on its own: the place moves back to the area's far edge less the frame's
// size, but not past the area's near edge. With a frame of 1238 x 1095 on 1280 x 1024, 1280 - 1238
// gives 42 across, while 1024 - 1095 is negative and gives 0.
TEST(FramePlacement, KeepsTheDesignedPlaceOrMovesLeftAndUpJustEnough) {
    const QPoint designed(337, 234);
    const struct {
        const char* what;
        QSize frame;
        // Left, top, width and height, so the area with the panel ends at row 30 + 994 = 1024, and
        // 1024 - 980 gives 44.
        QRect available;
        QPoint expected;
    } cases[] = {
        {"scale 1, 1280 x 1024", {620, 557}, {0, 0, 1280, 1024}, {337, 234}},
        {"scale 2, 2560 x 1600", {1238, 1095}, {0, 0, 2560, 1600}, {337, 234}},
        {"scale 2, 1280 x 1024: right edge on the screen, top at the top",
         {1238, 1095},
         {0, 0, 1280, 1024},
         {42, 0}},
        {"scale 1.5, 1280 x 1024: fits across, moves up",
         {929, 826},
         {0, 0, 1280, 1024},
         {337, 198}},
        {"ends exactly on the last column and row", {943, 790}, {0, 0, 1280, 1024}, {337, 234}},
        {"one pixel too wide", {944, 557}, {0, 0, 1280, 1024}, {336, 234}},
        {"a panel along the top", {620, 980}, {0, 30, 1280, 994}, {337, 44}},
        {"larger than the area: its top-left corner", {1400, 1200}, {10, 20, 1270, 1004}, {10, 20}},
        {"an area starting right of the place: never moved right",
         {620, 557},
         {400, 0, 880, 1024},
         {337, 234}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FramePlacement(designed, c.frame, c.available), c.expected);
    }
}
