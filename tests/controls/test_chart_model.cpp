/*
 * Builds chart models in memory and checks what their display list and layer scales hold, without
 * painting. Each test makes its own model, adds items through the pen calls or a helper that adds
 * a whole curve, and reads the result back. An item takes the attributes and layer current at that
 * moment, so setters must run before the pen calls they are to affect. FitVerticalRange then turns
 * one layer's items into that layer's vertical range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bit_assertions.h"
#include "chartmodel.h"
#include "viewer_curve.h"

using namespace controls;

namespace {

// Runs are appended in the order given, so {{0.0, 1022}, {s, 1}, {-s, 1}} gives 1024 samples with
// the two spikes at the end.
std::vector<double> Repeat(std::initializer_list<std::pair<double, int>> runs) {
    std::vector<double> ys;
    for (auto [value, count] : runs) ys.insert(ys.end(), count, value);
    return ys;
}

}  // namespace

// Rebuilding the list from empty, as every viewer update does, ends with the
// same list each time.
TEST(DisplayList, ClearEmptiesTheListForTheNextUpdate) {
    // A new list is empty anyway, so only the second round shows that the clear drops 1025 items;
    // without it the list would reach 2050.
    TChartModel model;
    for (int round = 0; round < 2; ++round) {
        model.ClearDisplayList();
        EXPECT_TRUE(model.DisplayList().Empty());
        AddCurveAsTheViewerDoes(model, std::vector<double>(1024, 0.5));
        EXPECT_EQ(model.DisplayList().Size(), 1025u);
    }
}

// A list of a million points must not be copied once per thousand items
// (over a thousand times); geometric growth moves it a few dozen times.
TEST(DisplayList, StorageMovesRarelyWhileTheListGrows) {
    TChartModel model;
    const TDisplayItem* storage = nullptr;
    int moves = 0;
    for (int i = 0; i < (1 << 20); ++i) {
        model.AddPenLine(double(i), 0.0);
        // A changed data pointer means the storage was reallocated; the first allocation counts
        // too, as the pointer starts null. For 1048576 items doubling takes about 21 moves and
        // growth by half about 35, both within the limit of 64.
        if (model.DisplayList().Items().data() != storage) {
            storage = model.DisplayList().Items().data();
            ++moves;
        }
    }
    EXPECT_LE(moves, 64);
}

TEST(DisplayList, ItemsCarryTheAttributesCurrentWhenAdded) {
    TChartModel model;
    model.AddPenMove(1.5, -2.25);

    model.Attributes() = {.Color = qRgb(255, 0, 0), .PenStyle = psDot, .LineWidth = 3};
    model.SetCurrentLayer(4);
    model.AddPenLine(3, 4);

    // Later changes must not reach items already in the list.
    model.Attributes() = {};
    model.SetCurrentLayer(1);

    ASSERT_EQ(model.DisplayList().Size(), 2u);
    EXPECT_EQ(model.DisplayList()[0],
              (TDisplayItem{
                  .Kind = ikPenMove,
                  .X = 1.5,
                  .Y = -2.25,
                  .Layer = 1,
                  .Attributes = {.Color = qRgb(0, 0, 0), .PenStyle = psSolid, .LineWidth = 1}}));
    EXPECT_EQ(model.DisplayList()[1],
              (TDisplayItem{
                  .Kind = ikLine,
                  .X = 3,
                  .Y = 4,
                  .Layer = 4,
                  .Attributes = {.Color = qRgb(255, 0, 0), .PenStyle = psDot, .LineWidth = 3}}));
}

// Layers out of range move to the nearest valid one, 0 to 1 and 17 to 16, whereas FitVerticalRange
// refuses them.
TEST(DisplayList, CurrentLayerIsClampedToTheSixteenLayers) {
    TChartModel model;
    EXPECT_EQ(model.CurrentLayer(), 1);
    model.SetCurrentLayer(0);
    EXPECT_EQ(model.CurrentLayer(), 1);
    model.SetCurrentLayer(17);
    EXPECT_EQ(model.CurrentLayer(), 16);
}

TEST(ChartModel, OnlyLayerOneScalesAreVisible) {
    TChartModel model;
    for (int layer = 1; layer <= kLayerCount; ++layer) {
        EXPECT_EQ(model.Layer(layer).X.Visible, layer == 1) << "layer " << layer;
        EXPECT_EQ(model.Layer(layer).Y.Visible, layer == 1) << "layer " << layer;
        EXPECT_EQ(model.Layer(layer).Y.MinRange, 1e-10);
        EXPECT_EQ(model.Layer(layer).Y.MinTicks, 3);
    }
    EXPECT_EQ(model.Layer(1).X.ScaleLocation, slBottom);
    EXPECT_EQ(model.Layer(1).Y.ScaleLocation, slLeft);
}

// The ranges the viewer's curves must get, to the bit.
TEST(FitVerticalRange, GivesTheExactRangesOfTheViewersCurves) {
    const double r = 0.04419417382415922;
    const double s = 0.7071067811865476;
    // The 5.0 passed below is a percentage of the spread, added at each end: the square step
    // spreads over 0.0625, 5% of that is 0.003125, and 0.03125 + 0.003125 = 0.034375. Equal values
    // get 1 on either side instead: 0.03125 - 1 = -0.96875.
    const struct {
        const char* name;
        std::vector<double> ys;
        double low;
        double high;
    } cases[] = {
        {"constant: equal-values rule", Repeat({{0.03125, 1024}}), -0.96875, 1.03125},
        {"square step", Repeat({{0.03125, 512}, {-0.03125, 512}}), -0.034375, 0.034375},
        {"three levels", Repeat({{r, 256}, {-r, 256}, {0.0, 512}}), -0.048613591206575144,
         0.048613591206575144},
        {"two spikes", Repeat({{0.0, 1022}, {s, 1}, {-s, 1}}), -0.7778174593052023,
         0.7778174593052023},
        {"all zero", Repeat({{0.0, 1024}}), -1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChartModel model;
        model.Layer(1).X.Range = {0, 1024};
        model.Layer(1).Y.Range = {-1, 1};
        AddCurveAsTheViewerDoes(model, c.ys);

        EXPECT_TRUE(model.FitVerticalRange(1, 5.0));
        EXPECT_DOUBLE_BITS_EQ(c.low, model.Layer(1).Y.Range.Low);
        EXPECT_DOUBLE_BITS_EQ(c.high, model.Layer(1).Y.Range.High);
        EXPECT_EQ(model.Layer(1).X.Range, (TRange{0, 1024}));
    }
}

TEST(FitVerticalRange, LooksOnlyAtItemsOfTheGivenLayer) {
    TChartModel model;
    // Were the layer ignored, the fit of layer 1 would see -100 and 100 and give -110 to 110.
    model.SetCurrentLayer(2);
    model.AddPenMove(0, 100);
    model.AddPenLine(1, -100);

    // Layer 1 holds no item: both ends start at 0, then the equal-values rule.
    EXPECT_TRUE(model.FitVerticalRange(1, 5.0));
    EXPECT_EQ(model.Layer(1).Y.Range, (TRange{-1, 1}));

    EXPECT_TRUE(model.FitVerticalRange(2, 0.0));
    EXPECT_EQ(model.Layer(2).Y.Range, (TRange{-100, 100}));
    EXPECT_EQ(model.Layer(1).Y.Range, (TRange{-1, 1}));
}

TEST(FitVerticalRange, KeepsTheOldRangeWhenTheFitIsNarrowerThanMinRange) {
    // These samples cannot give -7 to 7, so finding it afterwards proves that a refused fit wrote
    // nothing. Two samples of 4 widen to 3 ... 5: a width of 2 is below 0.99 * 3 = 2.97 but enough
    // for a MinRange of 2.
    const struct {
        const char* name;
        double minRange;
        std::vector<double> ys;
        bool applied;
        TRange result;
    } cases[] = {
        {"spread below 0.99 * MinRange", 1e-10, {0.0, 5e-11}, false, {-7, 7}},
        {"spread above MinRange", 1e-10, {0.0, 2e-10}, true, {0.0, 2e-10}},
        // The equal-values rule gives a width of 2, which MinRange 3 rejects.
        {"equal values, MinRange 3", 3.0, {4.0, 4.0}, false, {-7, 7}},
        {"equal values, MinRange 2", 2.0, {4.0, 4.0}, true, {3.0, 5.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChartModel model;
        model.Layer(1).Y.Range = {-7, 7};
        model.Layer(1).Y.MinRange = c.minRange;
        for (double y : c.ys) model.AddPenLine(0, y);

        EXPECT_EQ(model.FitVerticalRange(1, 0.0), c.applied);
        EXPECT_EQ(model.Layer(1).Y.Range, c.result);
    }
}

TEST(FitVerticalRange, IgnoresNaNWhereverItStands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares false with everything, so a minimum or maximum started from a leading NaN would
    // never move off it; hence the NaN first, in the middle and last.
    for (const std::vector<double>& ys :
         {std::vector<double>{nan, 1, -1}, {1, nan, -1}, {1, -1, nan}}) {
        TChartModel model;
        for (double y : ys) model.AddPenLine(0, y);
        model.FitVerticalRange(1, 0.0);
        EXPECT_EQ(model.Layer(1).Y.Range, (TRange{-1, 1}));
    }
}

TEST(FitVerticalRange, RejectsLayersOutsideOneToSixteen) {
    TChartModel model;
    model.AddPenLine(0, 5);
    // The only item, 5, is on layer 1: had 0 or -1 been clamped to 1, that range would become 4 to
    // 6 instead of staying 0 to 1.
    for (int layer : {0, 17, -1}) EXPECT_FALSE(model.FitVerticalRange(layer, 5.0));
    for (int layer = 1; layer <= kLayerCount; ++layer)
        EXPECT_EQ(model.Layer(layer).Y.Range, (TRange{0, 1}));
}
