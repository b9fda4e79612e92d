// The chart repaints only what an update changes: the plot area and the
// vertical scale whose range was fitted. What the window then shows must be
// exactly what a full paint of the same state gives, pixel for pixel, or
// some part left alone would still show the old range. Checked through runs
// of updates as the viewer makes them (new list, fit, Redisplay), between
// curves whose ranges and labels differ as much as possible, with the scales
// where the viewer has them and mirrored.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "picture_assertions.h"
#include "plotchart.h"
#include "viewer_curve.h"
#include "widget_probe.h"

using namespace controls;

namespace {

struct Curve {
    const char* name;
    std::function<double(int)> y;  // sample i = 1 ... 1024
};

const std::vector<Curve>& Curves() {
    static const std::vector<Curve> curves = {
        {"square step", [](int i) { return i <= 512 ? 0.03125 : -0.03125; }},
        {"wide sine", [](int i) { return 1800.0 * std::sin(i / 40.0); }},
        {"narrow positive", [](int i) { return 5.0 + 1e-3 * std::cos(i / 9.0); }},
        {"constant", [](int) { return 0.03125; }},
        {"one spike", [](int i) { return i == 700 ? -0.7071067811865476 : 0.0; }},
        {"wide negative", [](int i) { return -90000.0 - 7.0 * i; }},
        {"square step again", [](int i) { return i <= 512 ? 0.03125 : -0.03125; }},
    };
    return curves;
}

// The viewer's update: the list rebuilt, the vertical range fitted, the
// items shown.
void ShowCurve(TPlotChart& chart, const Curve& curve) {
    std::vector<double> samples;
    for (int i = 1; i <= 1024; ++i) samples.push_back(curve.y(i));
    chart.ClearDisplayList();
    AddCurveAsTheViewerDoes(chart, samples);
    chart.FitVerticalRange(1, 5.0);
    chart.Redisplay();
    DeliverPendingEvents();
}

QImage OnScreen(TPlotChart& chart) {
    return chart.screen()
        ->grabWindow(chart.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage PaintedAfresh(TPlotChart& chart) {
    return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Layout {
    const char* name;
    TScaleLocation horizontal;
    TScaleLocation vertical;
    int left, right, top, bottom;  // margins
};

class ChartRepaint : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        const Layout& layout = GetParam();
        chart.resize(618, 473);
        chart.SetMarginLeft(layout.left);
        chart.SetMarginRight(layout.right);
        chart.SetMarginTop(layout.top);
        chart.SetMarginBottom(layout.bottom);
        // Scales in a colour of their own, so that an axis line left over
        // on the frame would show.
        TScale x = chart.Scale1X();
        x.ColorScale = qRgb(0, 0, 200);
        x.ScaleLocation = layout.horizontal;
        x.Range.Low = 0;
        x.Range.High = 1024;
        chart.SetScaleX(1, x);
        TScale y = chart.Scale1Y();
        y.ColorScale = qRgb(0, 0, 200);
        y.ScaleLocation = layout.vertical;
        y.Range.Low = -1;
        y.Range.High = 1;
        chart.SetScaleY(1, y);
        ASSERT_TRUE(ShowAndWait(chart));
    }

    TPlotChart chart;
};

TEST_P(ChartRepaint, WindowShowsWhatAFullPaintGivesAfterEveryUpdate) {
    for (const Curve& curve : Curves()) {
        ShowCurve(chart, curve);
        ASSERT_TRUE(SamePicture(PaintedAfresh(chart), OnScreen(chart))) << "after " << curve.name;
    }
}

TEST_P(ChartRepaint, AFitThatLeavesNoValidRangeRepaintsTheWholeChart) {
    ShowCurve(chart, Curves()[1]);
    // An infinite sample fits the range to -inf ... +inf: no scale can be drawn.
    const double infinity = std::numeric_limits<double>::infinity();
    ShowCurve(chart,
              {"an infinite sample", [infinity](int i) { return i == 5 ? infinity : 1.0 * i; }});
    ASSERT_FALSE(chart.Scale1Y().Range.IsValid());
    ASSERT_TRUE(SamePicture(PaintedAfresh(chart), OnScreen(chart))) << "after the invalid range";
    ShowCurve(chart, Curves()[0]);
    ASSERT_TRUE(SamePicture(PaintedAfresh(chart), OnScreen(chart))) << "back to a valid range";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChartRepaint,
                         ::testing::Values(Layout{"viewer", slBottom, slLeft, 50, 20, 20, 40},
                                           Layout{"mirrored", slTop, slRight, 20, 50, 40, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
