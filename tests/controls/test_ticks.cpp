#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bit_assertions.h"
#include "ticks.h"

using namespace controls;

namespace {

struct TExpectedTick {
    double value;
    const char* label;
};

std::string Describe(const std::vector<TTick>& ticks) {
    std::string text;
    for (const TTick& t : ticks) text += t.Label.toStdString() + "@" + Hex(t.Value) + " ";
    return text;
}

std::vector<TTick> Ticks(std::initializer_list<TExpectedTick> list) {
    std::vector<TTick> ticks;
    for (const auto& t : list) ticks.push_back({t.value, QString::fromLatin1(t.label)});
    return ticks;
}

}  // namespace

// Tick values are compared exactly: 0.6 must be the double nearest to 0.6,
// not 3 * 0.2.
TEST(ChooseTicks, PicksTheLargestOneTwoFiveStepWithEnoughTicks) {
    const struct {
        TRange range;
        int minTicks;
        std::vector<TTick> major;
    } cases[] = {
        {{-0.034375, 0.034375}, 3, Ticks({{-0.02, "-0.02"}, {0, "0"}, {0.02, "0.02"}})},
        {{0, 1024}, 3, Ticks({{0, "0"}, {500, "500"}, {1000, "1000"}})},
        {{-0.96875, 1.03125}, 3, Ticks({{-0.5, "-0.5"}, {0, "0"}, {0.5, "0.5"}, {1, "1"}})},
        {{-0.7778174593052023, 0.7778174593052023},
         3,
         Ticks({{-0.5, "-0.5"}, {0, "0"}, {0.5, "0.5"}})},
        // Ends that are ticks themselves count, although 1 / 0.2 is not
        // exactly 5 in binary.
        {{0, 1}, 3, Ticks({{0, "0"}, {0.5, "0.5"}, {1, "1"}})},
        {{0, 1},
         5,
         Ticks({{0, "0"}, {0.2, "0.2"}, {0.4, "0.4"}, {0.6, "0.6"}, {0.8, "0.8"}, {1, "1"}})},
        {{-2500, -1200}, 3, Ticks({{-2500, "-2500"}, {-2000, "-2000"}, {-1500, "-1500"}})},
        {{0.0011, 0.0049}, 3, Ticks({{0.002, "0.002"}, {0.003, "0.003"}, {0.004, "0.004"}})},
        {{3e7, 9e7}, 1, Ticks({{5e7, "50000000"}})},
    };
    for (const auto& c : cases) {
        const std::vector<TTick> major = ChooseTicks(c.range, c.minTicks).Major;
        EXPECT_EQ(major, c.major) << "range " << c.range.Low << " .. " << c.range.High
                                  << "\n  actual   " << Describe(major) << "\n  expected "
                                  << Describe(c.major);
    }
}

TEST(ChooseTicks, ShortTicksFillTheRangeBetweenAndBesideTheLabelledOnes) {
    const struct {
        TRange range;
        std::vector<double> minor;
    } cases[] = {
        // Step 0.02 in four parts.
        {{-0.034375, 0.034375},
         {-0.03, -0.025, -0.015, -0.01, -0.005, 0.005, 0.01, 0.015, 0.025, 0.03}},
        // Step 500 in five parts.
        {{0, 1024}, {100, 200, 300, 400, 600, 700, 800, 900}},
        // Step 1 in five parts.
        {{0, 2.5}, {0.2, 0.4, 0.6, 0.8, 1.2, 1.4, 1.6, 1.8, 2.2, 2.4}},
    };
    for (const auto& c : cases) {
        const std::vector<double> minor = ChooseTicks(c.range, 3).Minor;
        ASSERT_EQ(minor.size(), c.minor.size())
            << "range " << c.range.Low << " .. " << c.range.High;
        for (std::size_t i = 0; i < minor.size(); ++i) EXPECT_DOUBLE_BITS_EQ(c.minor[i], minor[i]);
    }
}

// Fixed decimals follow the numeric label's rules: at most 17, and no minus
// sign on a label that reads as zero.
TEST(ChooseTicks, FixedDecimalPlacesKeepTrailingZeros) {
    EXPECT_EQ(ChooseTicks({0, 1}, 3, 2).Major, Ticks({{0, "0.00"}, {0.5, "0.50"}, {1, "1.00"}}));
    EXPECT_EQ(ChooseTicks({-1024, 0}, 3, 0).Major,
              Ticks({{-1000, "-1000"}, {-500, "-500"}, {0, "0"}}));
    EXPECT_EQ(ChooseTicks({0, 1}, 3, 40).Major, Ticks({{0, "0.00000000000000000"},
                                                       {0.5, "0.50000000000000000"},
                                                       {1, "1.00000000000000000"}}));
    EXPECT_EQ(ChooseTicks({-0.03, 0.03}, 3, 1).Major,
              Ticks({{-0.02, "0.0"}, {0, "0.0"}, {0.02, "0.0"}}));
}

TEST(ChooseTicks, InvalidOrUnresolvableRangesGiveNoTicks) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TRange cases[] = {
        {1, 1},
        {2, 1},
        {0, inf},
        {-inf, 0},
        {nan, 1},
        // Ticks would need indices beyond 10^15: the range is too narrow for
        // its distance from zero to be labelled meaningfully.
        {1e10, 1e10 + 1e-5},
    };
    for (const TRange& range : cases) {
        const TTickSet ticks = ChooseTicks(range, 3);
        EXPECT_TRUE(ticks.Major.empty() && ticks.Minor.empty())
            << "range " << range.Low << " .. " << range.High;
    }
}

TEST(ChooseTicks, EveryValidRangeGetsAtLeastMinTicksInsideIt) {
    // A sweep over spans and offsets guards the search against off-by-one
    // decades and ticks lost at the ends.
    for (int minTicks : {1, 3, 7}) {
        for (double span = 1e-6; span < 1e7; span *= 3.7) {
            for (double offset : {-0.5, -0.1, 0.0, 0.3, 2.0}) {
                const TRange range{offset * span, offset * span + span};
                const std::vector<TTick> major = ChooseTicks(range, minTicks).Major;
                ASSERT_GE(int(major.size()), minTicks) << range.Low << " .. " << range.High;
                // Not far more than needed either: a step ten times as large
                // would otherwise have done.
                EXPECT_LE(int(major.size()), 5 * minTicks + 1) << range.Low << " .. " << range.High;
                for (const TTick& t : major) {
                    EXPECT_GE(t.Value, range.Low - span * 1e-9);
                    EXPECT_LE(t.Value, range.High + span * 1e-9);
                }
            }
        }
    }
}
