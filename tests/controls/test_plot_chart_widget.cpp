/*
 * Checks a real TPlotChart widget by its pixels, its paint events and its Qt properties. The
 * SquareStepChart fixture loads a two-level curve, fits the vertical scale, redraws and grabs the
 * widget into one image, which its tests then read. The repaint tests build their own charts,
 * since they count the paints of a shown widget while its list is changed, fitted and redisplayed.
 * Expected rows and columns are mostly plain numbers worked out for a plot area of columns 50 to
 * 597 and rows 20 to 432, so a change of layout means deriving them again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bit_assertions.h"
#include "colors.h"
#include "plotchart.h"
#include "viewer_chart_layout.h"
#include "viewer_curve.h"
#include "widget_probe.h"

using namespace controls;

namespace {

// Opaque colours: pixel() on an RGB32 image also returns alpha 255, so plain equality compares
// them.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

const QRect kArea = kViewerPlotArea;

// The chart as the viewer sets it up, showing the coarsest wavelet of order
// 1: +1/32 over the first half, -1/32 over the second.
void SetUpViewerChart(TPlotChart& chart) {
    SetViewerChartLayout(chart);
    chart.SetScale1XRangeLow(0);
    chart.SetScale1XRangeHigh(1024);
    // Only a starting range: the fixture's fit replaces it with -0.034375 .. 0.034375.
    chart.SetScale1YRangeLow(-1);
    chart.SetScale1YRangeHigh(1);
    // Grid lines would add pixels to the plot area, where the tests expect the curve alone.
    chart.SetGridStyle(gsNone);
}

void AddSquareStep(TPlotChart& chart) {
    std::vector<double> samples(1024, 0.03125);
    std::fill(samples.begin() + 512, samples.end(), -0.03125);
    // Emptying the list first lets a test call this repeatedly and still hold a single curve.
    chart.ClearDisplayList();
    AddCurveAsTheViewerDoes(chart, samples);
}

std::string Rows(const std::set<int>& rows) {
    std::string text;
    for (int row : rows) text += std::to_string(row) + " ";
    return text;
}

class SquareStepChart : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpViewerChart(chart);
        AddSquareStep(chart);
        // The samples span 0.0625; 5 percent of that, 0.003125, is added at both ends, so 0.03125
        // becomes the 0.034375 tested below.
        chart.FitVerticalRange(1, 5.0);
        chart.Redisplay();
        // The snapshot is taken once, after the fit. A test that changes the chart has to grab it
        // again to see the effect.
        image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Scans the plot area only, so the frame lines on rows 19 and 433 stay out of the result.
    std::set<int> BlackRowsOfColumn(int column) const {
        std::set<int> rows;
        for (int y = kArea.top(); y <= kArea.bottom(); ++y)
            if (image.pixel(column, y) == kBlack) rows.insert(y);
        return rows;
    }

    TPlotChart chart;
    QImage image;
};

}  // namespace

TEST_F(SquareStepChart, FitsTheVerticalRangeAndKeepsTheHorizontalOne) {
    EXPECT_EQ(chart.DisplayList().Size(), 1025u);
    EXPECT_DOUBLE_BITS_EQ(-0.034375, chart.Scale1Y().Range.Low);
    EXPECT_DOUBLE_BITS_EQ(0.034375, chart.Scale1Y().Range.High);
    EXPECT_EQ(chart.Scale1X().Range, (TRange{0, 1024}));
    EXPECT_FALSE(chart.Scale2X().Visible);
    EXPECT_FALSE(chart.Scale2Y().Visible);
    EXPECT_EQ(chart.PlotArea(), kArea);
}

// x = 1 .. 512 lies on row 39 (18.73 rows below the top, rounded), x = 513 ..
// 1024 on row 413; both halves meet in column 324 (x = 512 and 513 both round
// there), which carries the vertical drop.
TEST_F(SquareStepChart, CurveIsHighLeftOfTheDropAndLowRightOfIt) {
    const int dropColumn = 324;
    EXPECT_TRUE(BlackRowsOfColumn(kArea.left()).empty()) << "x = 0 holds no sample";
    // One step in x is 547 / 1024 = 0.534 pixels, so x = 1 rounds to column 51 and no column from
    // there to 597 is skipped.
    for (int column = kArea.left() + 1; column <= kArea.right(); ++column) {
        std::set<int> expected;
        if (column < dropColumn) expected = {39};
        if (column > dropColumn) expected = {413};
        if (column == dropColumn)
            for (int row = 39; row <= 413; ++row) expected.insert(row);
        const std::set<int> actual = BlackRowsOfColumn(column);
        // Stops at the first wrong column, as a shifted curve would otherwise report hundreds of
        // them.
        ASSERT_EQ(actual, expected) << "column " << column << ": rows " << Rows(actual);
    }
}

TEST_F(SquareStepChart, PlotAreaIsWhiteInsideABlackFrame) {
    // Antialiasing is off: the plot area holds nothing but white and black.
    const int other = CountPixels(image, kArea, [](QRgb p) { return p != kWhite && p != kBlack; });
    EXPECT_EQ(other, 0);
    // Both points lie off the curve, which runs on row 39 at column 200 and on row 413 at column
    // 500.
    EXPECT_EQ(image.pixel(200, 200), kWhite);
    EXPECT_EQ(image.pixel(500, 100), kWhite);

    // The frame runs one pixel outside the plot area: columns 49 and 598, rows 19 and 433.
    const QRect frame = kArea.adjusted(-1, -1, 1, 1);
    for (int x = frame.left(); x <= frame.right(); ++x) {
        ASSERT_EQ(image.pixel(x, frame.top()), kBlack) << "top, x " << x;
        ASSERT_EQ(image.pixel(x, frame.bottom()), kBlack) << "bottom, x " << x;
    }
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        ASSERT_EQ(image.pixel(frame.left(), y), kBlack) << "left, y " << y;
        ASSERT_EQ(image.pixel(frame.right(), y), kBlack) << "right, y " << y;
    }
}

TEST_F(SquareStepChart, SurroundIsButtonFace) {
    auto isButtonFace = [](QRgb p) { return p == kBtnFace; };
    // The top margin above the highest label and the right margin beyond the
    // last one hold nothing.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 618, 8), isButtonFace), 618 * 8);
    // Columns 606 to 617 over the full height: the label "1000", centred on column 584, must end
    // before them.
    EXPECT_EQ(CountPixels(image, QRect(606, 0, 12, 473), isButtonFace), 12 * 473);
    EXPECT_EQ(image.pixel(0, 472), kBtnFace);
}

TEST_F(SquareStepChart, ScalesCarryTicksAndLabelsInTheMargins) {
    // Bottom scale: labelled ticks 0, 500, 1000 and short ticks every 100.
    // Columns from the pixel mapping: 500 -> 317, 100 -> 103.
    const int axisRow = kArea.bottom() + 1;
    // A labelled tick covers six rows, 433 to 438, counting the axis row itself; a short one ends
    // at 436.
    for (int row = axisRow; row <= axisRow + 5; ++row) EXPECT_EQ(image.pixel(317, row), kBlack);
    EXPECT_NE(image.pixel(317, axisRow + 6), kBlack);
    for (int row = axisRow; row <= axisRow + 3; ++row) EXPECT_EQ(image.pixel(103, row), kBlack);
    EXPECT_NE(image.pixel(103, axisRow + 4), kBlack);

    // Labels sit below their ticks and nowhere else.
    const int labelTop = axisRow + 7;
    const int labelRows = 473 - labelTop;
    // Only a minimum of dark pixels is asked for, since the exact count depends on the font.
    EXPECT_GT(CountPixels(image, QRect(317 - 15, labelTop, 31, labelRows), IsDark), 10) << "500";
    EXPECT_GT(CountPixels(image, QRect(584 - 18, labelTop, 37, labelRows), IsDark), 10) << "1000";
    // Columns 150 to 279 include the short ticks for 200, 300 and 400 at 157, 210 and 264, which
    // must stay without text.
    EXPECT_EQ(CountPixels(image, QRect(150, labelTop, 130, labelRows), IsDark), 0);

    // Left scale: labelled ticks -0.02, 0, 0.02 on rows 346, 226, 106.
    const int axisColumn = kArea.left() - 1;
    // The tick for 0 reaches left from the axis on column 49 to column 44.
    for (int column = axisColumn - 5; column <= axisColumn; ++column)
        EXPECT_EQ(image.pixel(column, 226), kBlack);
    for (int row : {106, 226, 346})
        EXPECT_GT(CountPixels(image, QRect(0, row - 7, axisColumn - 6, 15), IsDark), 5) << row;
    // Rows 140 to 199 lie between the labels of 0.02 and 0.
    EXPECT_EQ(CountPixels(image, QRect(0, 140, axisColumn - 6, 60), IsDark), 0);
}

TEST(PlotChartRepaint, ListOperationsNeverRepaintAndTheFitDoesWithAutoRedraw) {
    TPlotChart chart;
    SetUpViewerChart(chart);
    // Attached before the chart is shown, so that the first paint is counted too.
    PaintCounter paints(&chart);
    ASSERT_TRUE(ShowAndWait(chart));
    ASSERT_GT(paints.Count(), 0) << "the counter must see the first paint";

    paints.Reset();
    AddSquareStep(chart);
    chart.ClearDisplayList();
    AddSquareStep(chart);
    // A repaint asked for with update() is only queued. Without delivering events first, a count
    // of zero would prove nothing.
    DeliverPendingEvents();
    EXPECT_EQ(paints.Count(), 0);

    chart.FitVerticalRange(1, 5.0);
    DeliverPendingEvents();
    EXPECT_GT(paints.Count(), 0);
}

TEST(PlotChartRepaint, WithoutAutoRedrawOnlyRedisplayRepaintsAndItDoesAtOnce) {
    TPlotChart chart;
    SetUpViewerChart(chart);
    chart.SetAutoRedraw(false);
    PaintCounter paints(&chart);
    ASSERT_TRUE(ShowAndWait(chart));

    paints.Reset();
    AddSquareStep(chart);
    chart.FitVerticalRange(1, 5.0);
    DeliverPendingEvents();
    EXPECT_EQ(paints.Count(), 0);
    // The fit still changes the range at once; only the painting is held back.
    EXPECT_DOUBLE_BITS_EQ(0.034375, chart.Scale1Y().Range.High);

    chart.Redisplay();
    EXPECT_GT(paints.Count(), 0) << "no event loop in between";
}

TEST(PlotChartProperties, AreReachableByNameForDesignerForms) {
    TPlotChart chart;
    const struct {
        const char* name;
        QVariant value;
    } settings[] = {
        {"MarginLeft", 50},
        {"MarginRight", 20},
        {"MarginTop", 20},
        {"MarginBottom", 40},
        {"Scale1XRangeHigh", 1024.0},
        {"Scale1YRangeLow", -1.0},
        {"GridStyle", QVariant::fromValue(gsLines)},
        {"ChartColor", QColor(Qt::yellow)},
    };
    for (const auto& s : settings) {
        // setProperty returns false for a name the class does not declare, even though it then
        // stores a dynamic property that reads back equal. The result therefore has to be checked
        // as well as the value.
        ASSERT_TRUE(chart.setProperty(s.name, s.value)) << s.name;
        EXPECT_EQ(chart.property(s.name), s.value) << s.name;
    }
    // The accessors show that the property writes reached the chart's own settings.
    EXPECT_EQ(chart.MarginRight(), 20);
    EXPECT_EQ(chart.Scale1X().Range.High, 1024.0);
    EXPECT_EQ(chart.GridStyle(), gsLines);
    // Enumerations are stored by name in a form.
    ASSERT_TRUE(chart.setProperty("PenStyle", QStringLiteral("psDot")));
    EXPECT_EQ(chart.PenStyle(), psDot);
}
