// ShowWavelet: the synthesised basis function reaches the chart as one
// polyline with a fitted vertical range, and the labels echo the inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bit_assertions.h"
#include "colors.h"
#include "viewer_curve.h"
#include "viewer_sequence.h"
#include "viewer_test_support.h"

namespace {

// The curve's samples 1 ... 1024, read back from the display list.
std::vector<double> Curve(const TForm1& form) {
    std::vector<double> y;
    const auto& list = form.RC1->DisplayList();
    // Item 0 is the pen move to x = 1 and repeats the first sample, so reading starts at item 1.
    // The result is zero-based: y[i] is the sample at x = i + 1.
    for (std::size_t i = 1; i < list.Size(); ++i) y.push_back(list[i].Y);
    return y;
}

// GoogleTest builds a new fixture, and so a new form, for each test. Within one test the
// successive ShowWith calls share the form, so each must replace the curve left by the one before.
class ShowWaveletTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form = MakeForm();
};

}  // namespace

TEST_F(ShowWaveletTest, OrderOneCoefficientTwoIsTheSquareStep) {
    ShowWith(*form, 1, 2);
    EXPECT_EQ(form->NLabOrder->Value(), 1.0);
    EXPECT_EQ(form->NLabCoeff->Value(), 2.0);
    const auto& list = form->RC1->DisplayList();
    // One pen move plus 1024 lines. This has to be an ASSERT, because the code below indexes the
    // list up to 1024.
    ASSERT_EQ(list.Size(), 1025u);
    EXPECT_EQ(list[0].Kind, controls::ikPenMove);
    EXPECT_EQ(list[0].X, 1.0);
    EXPECT_EQ(list[0].Y, 0.03125);
    for (std::size_t i = 1; i <= 1024; ++i) {
        const controls::TDisplayItem& item = list[i];
        ASSERT_EQ(item.Kind, controls::ikLine) << i;
        ASSERT_EQ(item.X, static_cast<double>(i));
        // Unit energy over 1024 samples gives the height 1 / sqrt(1024) = 0.03125, a power of two,
        // so exact comparison is sound. The sign changes after sample 512.
        ASSERT_EQ(item.Y, i <= 512 ? 0.03125 : -0.03125) << "x " << i << ": " << Hex(item.Y);
        ASSERT_EQ(item.Layer, 1);
        ASSERT_EQ(item.Attributes.Color, qRgb(0, 0, 0));
        ASSERT_EQ(item.Attributes.PenStyle, controls::psSolid);
        ASSERT_EQ(item.Attributes.LineWidth, 1);
    }
    // The fit leaves 5% of the curve's height free on either side: the height is 0.0625, the
    // margin 0.003125, and 0.03125 + 0.003125 = 0.034375.
    EXPECT_EQ(form->RC1->Scale1Y().Range.Low, -0.034375);
    EXPECT_EQ(form->RC1->Scale1Y().Range.High, 0.034375);
    EXPECT_EQ(form->RC1->Scale1X().Range.Low, 0.0);
    EXPECT_EQ(form->RC1->Scale1X().Range.High, 1024.0);
}

TEST_F(ShowWaveletTest, KnownCurvesAndTheirFittedRanges) {
    struct Case {
        int order;
        int coefficient;
        double low, high;
        std::vector<std::pair<int, double>> runs;  // (count, value) from x = 1
    };
    // Coefficient 1 is constant for every order. A flat curve has no height to take a margin from,
    // and its range is the value plus and minus 1: 0.03125 - 1 = -0.96875. The other rows have the
    // 5% margin, as in 1.1 * 0.7071 = 0.7778. The run lengths of each row must add up to 1024.
    const Case cases[] = {
        {1, 1, -0.96875, 1.03125, {{1024, 0.03125}}},
        {2, 1, -0.96875, 1.03125, {{1024, 0.03125}}},
        {17, 1, -0.96875, 1.03125, {{1024, 0.03125}}},
        {30, 1, -0.96875, 1.03125, {{1024, 0.03125}}},
        {1,
         3,
         -0.048613591206575144,
         0.048613591206575144,
         {{256, 0.04419417382415922}, {256, -0.04419417382415922}, {512, 0.0}}},
        {1,
         1024,
         -0.7778174593052023,
         0.7778174593052023,
         {{1022, 0.0}, {1, 0.7071067811865476}, {1, -0.7071067811865476}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + "/" + std::to_string(c.coefficient));
        ShowWith(*form, c.order, c.coefficient);
        const auto y = Curve(*form);
        ASSERT_EQ(y.size(), 1024u);
        // Runs on across all the runs of a case, so that each run starts where the last one ended.
        std::size_t i = 0;
        for (auto [count, value] : c.runs)
            for (int n = 0; n < count; ++n, ++i)
                ASSERT_EQ(y[i], value) << "x " << i + 1 << ": " << Hex(y[i]);
        EXPECT_EQ(form->RC1->Scale1Y().Range.Low, c.low) << Hex(form->RC1->Scale1Y().Range.Low);
        EXPECT_EQ(form->RC1->Scale1Y().Range.High, c.high) << Hex(form->RC1->Scale1Y().Range.High);
        EXPECT_EQ(form->RC1->Scale1X().Range.Low, 0.0);
        EXPECT_EQ(form->RC1->Scale1X().Range.High, 1024.0);
    }
}

// The display list and the fitted range are those the tests' own copy of
// the update gives, to the bit, for longer filters and other coefficients.
TEST_F(ShowWaveletTest, MatchesTheUpdateWrittenOut) {
    // Coefficient 5 opens the level with stride 256, 300 lies inside the level that starts at 257,
    // 1024 is the last index, and 1 is the constant function.
    const std::pair<int, int> choices[] = {{2, 5}, {7, 300}, {30, 1024}, {13, 1}};
    for (const auto& [order, coefficient] : choices) {
        SCOPED_TRACE(std::to_string(order) + "/" + std::to_string(coefficient));
        TWavelet1D wavelet;
        wavelet.SetSize(1024);
        SynthesiseAsTheViewerDoes(wavelet, order, coefficient);
        const std::vector<double> samples = Elements(wavelet);
        controls::TChartModel expected;
        expected.Layer(1).Y.Range = {-1, 1};
        AddCurveAsTheViewerDoes(expected, samples);
        // The fit comes last because it needs the curve's samples; 5.0 is the margin in percent.
        expected.FitVerticalRange(1, 5.0);

        ShowWith(*form, order, coefficient);
        const auto items = form->RC1->DisplayList().Items();
        // The form of std::equal with both ends also fails when the lengths differ, so a missing
        // or surplus item is caught.
        ASSERT_TRUE(std::equal(items.begin(), items.end(), expected.DisplayList().Items().begin(),
                               expected.DisplayList().Items().end()));
        EXPECT_DOUBLE_BITS_EQ(expected.Layer(1).Y.Range.Low, form->RC1->Scale1Y().Range.Low);
        EXPECT_DOUBLE_BITS_EQ(expected.Layer(1).Y.Range.High, form->RC1->Scale1Y().Range.High);
    }
}

TEST_F(ShowWaveletTest, RepeatedCallsRebuildTheListAndDoNotRepaintTheLabels) {
    // The first paint must be over before the counters are created, or it would be counted as a
    // repaint.
    ASSERT_TRUE(ShowAndWait(*form));
    PaintCounter orderPaints(form->NLabOrder), coeffPaints(form->NLabCoeff);
    form->ShowWavelet();
    // Repaints are queued as events; without delivering them here the counts would be 0 whatever
    // ShowWavelet did.
    DeliverPendingEvents();
    // A second call that appended instead of rebuilding would leave more than 1025 items.
    EXPECT_EQ(form->RC1->DisplayList().Size(), 1025u);
    EXPECT_EQ(orderPaints.Count(), 0);
    EXPECT_EQ(coeffPaints.Count(), 0);
    EXPECT_EQ(form->RC1->Scale1Y().Range.High, 0.034375);
}

// Every index gives one function of the orthonormal basis: unit energy, the
// coarsest first, and each finer level made of circular shifts.
TEST_F(ShowWaveletTest, IndicesWalkTheOrthonormalBasis) {
    for (int order = 1; order <= 30; ++order) {
        SCOPED_TRACE(order);
        // Above any possible count of samples, so the first level passes the comparison with its
        // predecessor.
        std::size_t previousSupport = 1025;
        for (int level = 1; level <= 9; ++level) {
            // Level 3, for example, holds the 8 functions 9 to 16, each shifted by 1024 / 8 = 128
            // samples from the one before.
            const int first = (1 << level) + 1;
            const int stride = 1 << (10 - level);
            ShowWith(*form, order, first);
            const auto base = Curve(*form);
            double energy = 0;
            std::size_t support = 0;
            for (double v : base) {
                energy += v * v;
                // Adds 1 for each sample that is more than rounding residue.
                support += std::fabs(v) > 1e-13;
            }
            EXPECT_NEAR(energy, 1.0, 1e-13) << "level " << level;
            // A wavelet of this level spans at most 2N-1 strides; finer levels span less.
            EXPECT_LE(support, static_cast<std::size_t>(std::min(1024, (2 * order - 1) * stride)));
            // This relies on the levels running from coarse to fine.
            EXPECT_LE(support, previousSupport);
            previousSupport = support;
            // The first and the last shift of the level. The last is the same as one stride
            // backwards round the circle: at level 3, 7 * 128 = 896, which is -128 modulo 1024.
            for (int shift : {1, (1 << level) - 1}) {
                if (shift >= (1 << level)) continue;
                ShowWith(*form, order, first + shift);
                const auto moved = Curve(*form);
                for (int i = 0; i < 1024; ++i)
                    ASSERT_NEAR(moved[(i + shift * stride) % 1024], base[i], 1e-15)
                        << "level " << level << " shift " << shift << " sample " << i + 1;
            }
        }
    }
}

// The picture: the square step of order 1, coefficient 2, in the plot area.
TEST_F(ShowWaveletTest, ChartShowsTheStepInsideItsFrame) {
    ASSERT_TRUE(ShowAndWait(*form));
    const QImage image = form->RC1->grab().toImage();
    const QRect plot = form->RC1->PlotArea();
    // QRect's corners are inclusive, so this leaves margins of 50 pixels on the left, 20 at the
    // top and right, and 40 at the bottom.
    ASSERT_EQ(plot,
              QRect(QPoint(50, 20), QPoint(form->RC1->width() - 21, form->RC1->height() - 41)));
    const int middleX = plot.left() + plot.width() / 2;
    const int middleY = plot.top() + plot.height() / 2;

    // The largest number of dark pixels in any single row of the block, both ends included. A
    // steep line adds only a few pixels to a row, so a large result means a horizontal stretch.
    auto darkInRow = [&](int x0, int x1, int y0, int y1) {
        int best = 0;
        for (int y = y0; y <= y1; ++y)
            best = std::max(best, CountPixels(image, QRect(x0, y, x1 - x0 + 1, 1), IsDark));
        return best;
    };
    const int quarter = plot.width() / 4;
    // A horizontal run of the curve above the middle on the left, below it on the right.
    EXPECT_GT(darkInRow(plot.left() + 5, middleX - 10, plot.top() + 2, middleY - 10), quarter);
    // The insets keep the drop in the middle and the plot's edges out of the block, so even one
    // dark pixel here is an error.
    EXPECT_EQ(darkInRow(plot.left() + 5, middleX - 10, middleY + 10, plot.bottom() - 2), 0);
    EXPECT_GT(darkInRow(middleX + 10, plot.right() - 5, middleY + 10, plot.bottom() - 2), quarter);
    EXPECT_EQ(darkInRow(middleX + 10, plot.right() - 5, plot.top() + 2, middleY - 10), 0);
    // The drop between x = 512 and 513 is a vertical line near the middle.
    int dropColumn = 0;
    // Searches seven columns, since rounding to pixels decides which one the drop falls in.
    for (int x = middleX - 3; x <= middleX + 3; ++x)
        dropColumn =
            std::max(dropColumn,
                     CountPixels(image, QRect(x, plot.top() + 40, 1, plot.height() - 80), IsDark));
    // Every row searched must be dark, so the drop has no gap. The 40 pixels cut off at each end
    // keep the search clear of the plot's edges.
    EXPECT_EQ(dropColumn, plot.height() - 80);

    // White plot area, black frame, button-face surround, labelled axes.
    EXPECT_EQ(image.pixel(plot.left() + 20, middleY), qRgb(255, 255, 255));
    // The frame lies one pixel outside PlotArea, not on its border pixels.
    EXPECT_EQ(image.pixel(plot.left() - 1, middleY), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(middleX, plot.bottom() + 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), controls::kBtnFace);
    // Stops short of the frame, whose dark pixels would otherwise pass for axis labels.
    EXPECT_GT(CountPixels(image, QRect(0, plot.top(), plot.left() - 6, plot.height()), IsDark), 20);
    EXPECT_GT(CountPixels(image, QRect(plot.left(), plot.bottom() + 6, plot.width(), 30), IsDark),
              20);

    EXPECT_EQ(form->NLabOrder->DisplayedText(), "1");
    EXPECT_EQ(form->NLabCoeff->DisplayedText(), "2");
    const QImage label = form->NLabCoeff->grab().toImage();
    // The inset leaves out the field's border, so that only the digit's pixels count.
    EXPECT_GT(CountPixels(label, form->NLabCoeff->FieldRect().adjusted(2, 2, -2, -2), IsDark), 5);
}
