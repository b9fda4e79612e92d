/*
 * Feeds device points one by one to TColumnSpanPolyline and compares what it keeps. With thinning
 * on, each run of consecutive points sharing an x shrinks to at most four points in their order of
 * arrival; with it off, every point passes through.
 */
#include <gtest/gtest.h>

#include <QPolygon>
#include <string>
#include <vector>

#include "columnspans.h"

using namespace controls;

namespace {

// Writes points as "(0,5)(1,7)", so a failed comparison shows both polylines in full.
std::string Text(const QPolygon& points) {
    std::string text;
    for (const QPoint& p : points)
        text += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
    return text;
}

}  // namespace

// Rows grow downwards, so the lowest value of a column is its greatest row.
TEST(ColumnSpanPolyline, KeepsFirstLowestHighestAndLastOfEachColumn) {
    // In column 3, rows 5, 9, 6, 1, 4 keep 5, 9, 1, 4 and drop only 6. An extreme that is also the
    // first or last point is not repeated, yet a run on one pixel keeps two points.
    const struct {
        const char* what;
        QPolygon in;
        QPolygon out;
    } cases[] = {
        {"one point per column", {{0, 5}, {1, 7}, {2, 6}}, {{0, 5}, {1, 7}, {2, 6}}},
        {"lowest before highest",
         {{3, 5}, {3, 9}, {3, 6}, {3, 1}, {3, 4}, {4, 0}},
         {{3, 5}, {3, 9}, {3, 1}, {3, 4}, {4, 0}}},
        {"highest before lowest",
         {{3, 5}, {3, 1}, {3, 6}, {3, 9}, {3, 4}},
         {{3, 5}, {3, 1}, {3, 9}, {3, 4}}},
        {"first is the highest, last the lowest", {{2, 1}, {2, 3}, {2, 8}}, {{2, 1}, {2, 8}}},
        {"one pixel stays a segment", {{2, 4}, {2, 4}, {2, 4}}, {{2, 4}, {2, 4}}},
        {"still segments at both ends stay",
         {{0, 1}, {0, 1}, {1, 5}, {2, 3}, {2, 3}},
         {{0, 1}, {0, 1}, {1, 5}, {2, 3}, {2, 3}}},
        {"a column met twice is two stretches",
         {{1, 0}, {1, 9}, {2, 5}, {1, 3}, {1, 4}},
         {{1, 0}, {1, 9}, {2, 5}, {1, 3}, {1, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TColumnSpanPolyline thinned(true);
        for (const QPoint& p : c.in) thinned.Add(p);
        EXPECT_EQ(Text(thinned.Points()), Text(c.out));

        TColumnSpanPolyline plain(false);
        for (const QPoint& p : c.in) plain.Add(p);
        EXPECT_EQ(Text(plain.Points()), Text(c.in));
    }
}

// However many points, a curve across w columns keeps at most 4 w of them.
TEST(ColumnSpanPolyline, KeepsAtMostFourPointsPerColumn) {
    TColumnSpanPolyline thinned(true);
    // The shift puts 2048 consecutive points in each of 512 columns, with rows from 0 to 399, so
    // 1048576 points must shrink to 2048 or fewer.
    for (int i = 0; i < 1 << 20; ++i) thinned.Add(QPoint(i >> 11, (i % 797) % 400));
    EXPECT_LE(thinned.Size(), 4u * 512u);
    thinned.Clear();
    EXPECT_EQ(thinned.Size(), 0u);
}
