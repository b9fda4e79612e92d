// Where the chart's scales draw, without painting: the viewer's two scales
// part by part, and for scales on every side that whatever a layout draws
// lies inside the extent the chart repaints after a fit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scalelayout.h"

using namespace controls;

namespace {

// The viewer's chart: 618 x 473 with margins 50, 20, 20, 40.
const QSize kChart(618, 473);
const QRect kViewerArea(50, 20, 548, 413);

// A line height of 16 pixels and 6 pixels a character, as a font might have.
const TLabelMetrics kMetrics{16, [](const QString& text) { return 6 * int(text.size()); }};

TScale Scale(TScaleLocation location, TRange range) {
    TScale scale;
    scale.Visible = true;
    scale.ScaleLocation = location;
    scale.Range = range;
    return scale;
}

// The pixels of a horizontal or vertical line.
QRect Pixels(const QLine& line) { return QRect(line.p1(), line.p2()).normalized(); }

bool Inside(const QRect& part, const QRegion& extent) { return (QRegion(part) - extent).isEmpty(); }

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

}  // namespace

TEST(LayoutScale, ViewersBottomScale) {
    const TScaleLayout layout =
        LayoutScale(Scale(slBottom, {0, 1024}), kViewerArea, true, kMetrics);
    // Along the frame's bottom line, one pixel beyond the area at both ends.
    EXPECT_EQ(layout.Axis, QLine(49, 433, 598, 433));
    // 0, 500 and 1000 fall on columns 50, 317 and 584; ticks point down.
    EXPECT_EQ(layout.MajorTicks,
              (std::vector<QLine>{QLine(50, 433, 50, 438), QLine(317, 433, 317, 438),
                                  QLine(584, 433, 584, 438)}));
    ASSERT_EQ(layout.MinorTicks.size(), 8u);  // every 100 but the labelled ones
    EXPECT_EQ(layout.MinorTicks.front(), QLine(103, 433, 103, 436));
    // Labels centred on their ticks, below the tick and a gap of 2.
    EXPECT_EQ(layout.Labels, (std::vector<TScaleLabel>{{QRect(47, 440, 6, 16), "0"},
                                                       {QRect(308, 440, 18, 16), "500"},
                                                       {QRect(572, 440, 24, 16), "1000"}}));
}

TEST(LayoutScale, ViewersLeftScale) {
    const TScaleLayout layout =
        LayoutScale(Scale(slLeft, {-0.034375, 0.034375}), kViewerArea, false, kMetrics);
    EXPECT_EQ(layout.Axis, QLine(49, 19, 49, 433));
    // -0.02, 0 and 0.02 on rows 346, 226 and 106; ticks point left.
    EXPECT_EQ(layout.MajorTicks,
              (std::vector<QLine>{QLine(49, 346, 44, 346), QLine(49, 226, 44, 226),
                                  QLine(49, 106, 44, 106)}));
    // Right-aligned before the tick and the gap, centred on the row.
    EXPECT_EQ(layout.Labels, (std::vector<TScaleLabel>{{QRect(12, 338, 30, 16), "-0.02"},
                                                       {QRect(36, 218, 6, 16), "0"},
                                                       {QRect(18, 98, 24, 16), "0.02"}}));
}

TEST(LayoutScale, SettingsTakePartsAwayAndAnInvalidRangeDrawsNothing) {
    TScale scale = Scale(slBottom, {0, 1024});
    scale.ShortTicks = false;
    scale.LabelType = ftNoFigs;
    const TScaleLayout bare = LayoutScale(scale, kViewerArea, true, kMetrics);
    EXPECT_EQ(bare.MajorTicks.size(), 3u);
    EXPECT_TRUE(bare.MinorTicks.empty());
    EXPECT_TRUE(bare.Labels.empty());

    for (TRange invalid : {TRange{1, 1}, TRange{2, 1}}) {
        const TScaleLayout none = LayoutScale(Scale(slLeft, invalid), kViewerArea, false, kMetrics);
        EXPECT_TRUE(none.Axis.isNull());
        EXPECT_TRUE(none.MajorTicks.empty() && none.MinorTicks.empty() && none.Labels.empty());
    }
}

// After a fit the chart repaints the plot area and the fitted scale's
// extent without its axis line, and a paint skips a scale whose whole
// extent lies outside the region. Both are sound only if every part a
// layout holds lies inside: a label box one pixel wider for its glyphs'
// overhang (cut at the chart's edges), the ticks and the axis.
TEST(ScaleExtent, HoldsEveryPartOfEveryLayout) {
    const struct {
        QSize chart;
        QRect area;
    } charts[] = {{kChart, kViewerArea}, {QSize(300, 200), QRect(60, 30, 200, 120)}};
    const TRange ranges[] = {{0, 1024},
                             {-0.96875, 1.03125},
                             {-0.7778174593052023, 0.7778174593052023},
                             {-123456.5, 0.25},
                             {1e-9, 3e-9}};
    const TScaleLocation locations[] = {slBottom, slTop, slLeft, slRight};
    for (const auto& [chart, area] : charts) {
        for (TScaleLocation location : locations) {
            const bool horizontal = location == slBottom || location == slTop;
            for (TLabelType labels : {ftNum, ftNoFigs}) {
                for (TRange range : ranges) {
                    SCOPED_TRACE("location " + std::to_string(location) + ", labels " +
                                 std::to_string(labels) + ", range " + std::to_string(range.Low) +
                                 " .. " + std::to_string(range.High) + ", chart " +
                                 std::to_string(chart.width()));
                    TScale scale = Scale(location, range);
                    scale.LabelType = labels;
                    const TScaleLayout layout = LayoutScale(scale, area, horizontal, kMetrics);
                    const QRegion moved =
                        ScaleExtent(scale, area, horizontal, chart, kMetrics.Height, false);
                    const QRegion whole =
                        ScaleExtent(scale, area, horizontal, chart, kMetrics.Height, true);

                    EXPECT_TRUE(Inside(Pixels(layout.Axis), whole))
                        << Describe(Pixels(layout.Axis));
                    ASSERT_FALSE(layout.MajorTicks.empty());
                    for (const auto* ticks : {&layout.MajorTicks, &layout.MinorTicks})
                        for (const QLine& tick : *ticks)
                            EXPECT_TRUE(Inside(Pixels(tick), moved)) << Describe(Pixels(tick));
                    EXPECT_EQ(layout.Labels.empty(), labels == ftNoFigs);
                    for (const TScaleLabel& label : layout.Labels) {
                        const QRect inked =
                            label.Box.adjusted(-1, 0, 1, 0) & QRect(QPoint(0, 0), chart);
                        EXPECT_TRUE(Inside(inked, moved))
                            << label.Text.toStdString() << " " << Describe(inked);
                    }
                    // The axis line stays out of the part a fit moves.
                    EXPECT_FALSE(Inside(Pixels(layout.Axis), moved));
                }
            }
        }
    }
}
