// The chart at fractional device pixel ratios: the frame's four sides and
// the curve keep one width, as they do at whole ratios.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <map>
#include <string>

#include "plotchart.h"
#include "viewer_chart_layout.h"
#include "widget_probe.h"

using namespace controls;

namespace {

// The chart as the viewer's window holds it, below a 65-pixel panel, so at a
// ratio of 1.5 its top edge falls in the middle of a device pixel.
constexpr QSize kChartSize = kViewerChartSize;
constexpr int kChartTop = 65;
const QRect kArea = kViewerPlotArea;  // in chart pixels

void SetUpChart(TPlotChart& chart, double xHigh, double yHigh) {
    SetViewerChartLayout(chart);
    chart.SetScale1XRangeLow(0);
    chart.SetScale1XRangeHigh(xHigh);
    chart.SetScale1YRangeLow(0);
    chart.SetScale1YRangeHigh(yHigh);
}

QImage RenderAt(TPlotChart& chart, double ratio) {
    QImage image(std::ceil(kChartSize.width() * ratio),
                 std::ceil((kChartTop + kChartSize.height()) * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::gray);
    chart.render(&image, QPoint(0, kChartTop));
    image.setDevicePixelRatio(1);
    return image;
}

// A chart pixel's centre in device pixels of the rendered image.
QPoint Device(double x, double y, double ratio) {
    return QPoint(static_cast<int>(x * ratio), static_cast<int>((kChartTop + y) * ratio));
}

// Dark pixels met walking from `from` in steps of `step`: first past the
// light ones, then counting the dark run.
int DarkRun(const QImage& image, QPoint from, QPoint step) {
    QPoint at = from;
    while (image.rect().contains(at) && !IsDark(image.pixel(at))) at += step;
    int run = 0;
    for (; image.rect().contains(at) && IsDark(image.pixel(at)); at += step) ++run;
    return run;
}

const double kRatios[] = {1.0, 1.25, 1.5, 1.75, 2.0};

int ExpectedWidth(double ratio) { return ratio >= 2.0 ? 2 : 1; }

}  // namespace

TEST(PlotChartScaled, FrameSidesHaveOneWidth) {
    for (double ratio : kRatios) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        TPlotChart chart;
        SetUpChart(chart, 1024, 1);
        const QImage image = RenderAt(chart, ratio);
        // Walk out from inside the plot area along many rows and columns. A
        // tick continues the run outwards in a few of them; the frame is the
        // shortest run.
        std::map<std::string, int> narrowest;
        auto note = [&](const std::string& side, int run) {
            auto [it, fresh] = narrowest.emplace(side, run);
            if (!fresh) it->second = std::min(it->second, run);
        };
        for (int i = 1; i < 40; ++i) {
            const double across = kArea.left() + kArea.width() * i / 40.0;
            const double down = kArea.top() + kArea.height() * i / 40.0;
            const QPoint inside = Device(across, down, ratio);
            note("left", DarkRun(image, inside, {-1, 0}));
            note("right", DarkRun(image, inside, {1, 0}));
            note("top", DarkRun(image, inside, {0, -1}));
            note("bottom", DarkRun(image, inside, {0, 1}));
        }
        for (const auto& [side, width] : narrowest) EXPECT_EQ(width, ExpectedWidth(ratio)) << side;
    }
}

// Flat stretches at seven heights, so that some fall on whole device pixels
// and some between them: every column of every stretch is as thick as the
// frame.
TEST(PlotChartScaled, CurveHasOneWidthAllAlong) {
    for (double ratio : kRatios) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        TPlotChart chart;
        SetUpChart(chart, 7, 7);
        chart.AddPenMove(0, 0.5);
        for (int step = 0; step < 7; ++step) {
            chart.AddPenLine(step + 1, step + 0.5);
            if (step < 6) chart.AddPenLine(step + 1, step + 1.5);
        }
        const QImage image = RenderAt(chart, ratio);
        std::map<int, int> columnsByThickness;
        for (int step = 0; step < 7; ++step) {
            const double stepWidth = kArea.width() / 7.0;
            // The middle of the stretch, clear of the risers at its ends.
            for (double x = kArea.left() + stepWidth * (step + 0.2);
                 x < kArea.left() + stepWidth * (step + 0.8); x += 1.0) {
                const QPoint top = Device(x, kArea.top() + 1, ratio);
                const QPoint bottom = Device(x, kArea.bottom() - 1, ratio);
                ++columnsByThickness[CountPixels(image, QRect(top, bottom), IsDark)];
            }
        }
        ASSERT_EQ(columnsByThickness.size(), 1u)
            << "columns of " << columnsByThickness.begin()->first << " and "
            << columnsByThickness.rbegin()->first << " dark pixels";
        EXPECT_EQ(columnsByThickness.begin()->first, ExpectedWidth(ratio));
    }
}
