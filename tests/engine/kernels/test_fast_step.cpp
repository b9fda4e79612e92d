// The fast transform step against the plain tap loop it replaces: every
// order, and synthetic filters of 62 to 102 taps (the longest the steps
// take), every extension mode, both directions, every power-of-two length up
// to 2^12 (the short ones narrower than the filter), on random Extended
// values, and whole multi-level transforms through TWavelet1D. The bits must
// be identical.
//
// The fast step holds its samples as pairs of doubles when every value
// allows it (from order 2 on) and falls back to the 80-bit values otherwise,
// so the data come in kinds (Range below): values that all fit a pair of
// doubles, also right at the bottom of that range, and sets with values just
// or far beyond it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "QTX_daubechies.h"
#include "QTX_plain_step.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "synthetic_filters.h"

namespace {

constexpr TWLSigExtMode kModes[] = {wseWrap, wseZeroPad, wseSymmetric};
constexpr int kMaxLog2Length = 12;

Extended FromBits(bool negative, int exponentField, std::uint64_t significand) {
    Extended v = 0.0L;
    const std::uint16_t signAndExponent =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponentField & 0x7fff));
    std::memcpy(static_cast<void*>(&v), &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &signAndExponent, 2);
    return v;
}

// Bounds of the binary exponents that a pair of doubles holds exactly.
constexpr int kLowestExponent = -1011;
constexpr int kHighestExponent = 1022;

enum class Range {
    DoublePairs,     // all values fit a pair of doubles
    NearTheBottom,   // the same, all within 2^-1011 ... 2^-990
    BelowTheBottom,  // as NearTheBottom, with a quarter just below 2^-1011
    Beyond,          // DoublePairs with one value far outside
};
constexpr int kRangeCount = 4;

// Random values with all 64 significand bits in use and zeros of both signs.
// Binary exponents lie mostly near 0, some anywhere from the lowest to the
// highest bound and some on the bounds; Range narrows or widens that.
std::vector<Extended> RandomSamples(std::mt19937_64& rng, int count, Range range) {
    const auto random = [&](bool negative, int exponent) {
        return FromBits(negative, 16383 + exponent, rng() | (std::uint64_t{1} << 63));
    };
    std::vector<Extended> values(static_cast<std::size_t>(count));
    for (Extended& v : values) {
        const std::uint64_t pick = rng();
        const bool negative = (pick & 1) != 0;
        const int spread = static_cast<int>(pick >> 8);
        int exponent = spread % 81 - 40;
        switch ((pick >> 1) % 32) {
            case 0:
            case 1:
                v = negative ? Extended(-0.0L) : Extended(0.0L);
                continue;
            case 2:
                exponent = spread % 2 == 0 ? kLowestExponent : kHighestExponent;
                break;
            case 3:
            case 4:
                exponent = kLowestExponent + spread % (kHighestExponent - kLowestExponent + 1);
                break;
        }
        if (range == Range::NearTheBottom || range == Range::BelowTheBottom)
            exponent = kLowestExponent + spread % 22;
        if (range == Range::BelowTheBottom && (pick >> 6) % 4 == 0) exponent = kLowestExponent - 1;
        v = random(negative, exponent);
    }
    if (range == Range::Beyond && count > 0) {
        const std::uint64_t pick = rng();
        const bool negative = (pick & 8) != 0;
        Extended outlier;
        switch (pick % 4) {
            case 0:
                outlier = FromBits(negative, 0, rng() >> 3);  // an Extended subnormal
                break;
            case 1:  // rounds up to 2^1024, past the largest double
                outlier = FromBits(negative, 16383 + kHighestExponent + 1, ~std::uint64_t{0});
                break;
            default:
                outlier = random(negative, pick % 4 == 2 ? -1100 : 1100);
                break;
        }
        values[static_cast<std::size_t>((pick >> 4) % static_cast<std::uint64_t>(count))] = outlier;
    }
    return values;
}

struct Filters {
    std::vector<Extended> low;
    std::vector<Extended> high;
};

// The pair TWavelet1D builds for `order`, taken from the component itself.
Filters FiltersOf(int order) {
    TWavelet1D w;
    w.SetOrder(order);
    return {{w.LowPass().begin(), w.LowPass().end()}, {w.HighPass().begin(), w.HighPass().end()}};
}

// The filters of the sweeps: every Daubechies order (the order as its
// number), then the synthetic pairs past them (numbered by their taps),
// which the sweep takes up to 2^10 values: ten times the filter, a kernel
// run between the edges, at a quarter of the cost of 2^12.
struct NamedFilters {
    std::string name;
    int number;
    Filters f;
    int longestLog2Length = kMaxLog2Length;
};

constexpr int kSyntheticLog2Length = 10;

NamedFilters Daubechies(int order) {
    return {"order " + std::to_string(order), order, FiltersOf(order)};
}

NamedFilters Synthetic(int taps) {
    SyntheticFilterPair pair = SyntheticFilters(taps);
    return {"synthetic " + std::to_string(taps) + " taps",
            taps,
            {std::move(pair.low), std::move(pair.high)},
            kSyntheticLog2Length};
}

std::vector<NamedFilters> EveryFilter() {
    std::vector<NamedFilters> all;
    for (int order = QTX::kMinDaubechiesOrder; order <= QTX::kMaxDaubechiesOrder; ++order)
        all.push_back(Daubechies(order));
    for (const int taps : kSyntheticTapCounts) all.push_back(Synthetic(taps));
    // The bench's pair: few-bit values, a middle far above its ends.
    SyntheticFilterPair orthogonal = OrthogonalSyntheticFilters(QTX::kMaxTaps);
    all.push_back({"orthogonal synthetic 102 taps",
                   QTX::kMaxTaps,
                   {std::move(orthogonal.low), std::move(orthogonal.high)},
                   kSyntheticLog2Length});
    return all;
}

std::string CaseName(const std::string& filters, TWLSigExtMode mode, bool inverse, int length,
                     Range range) {
    return filters + ", mode " + std::to_string(mode) + (inverse ? ", inverse" : ", forward") +
           ", length " + std::to_string(length) + ", data kind " +
           std::to_string(static_cast<int>(range));
}

std::string CaseName(int order, TWLSigExtMode mode, bool inverse, int length, Range range) {
    return CaseName("order " + std::to_string(order), mode, inverse, length, range);
}

TEST(FastStep, MatchesThePlainLoopForEveryFilterModeDirectionAndLength) {
    // Guards on both sides of the stretch must come through untouched.
    constexpr int kGuard = 8;
    std::mt19937_64 rng(20240601);
    for (const NamedFilters& named : EveryFilter()) {
        const Filters& f = named.f;
        const int order = named.number;
        for (const TWLSigExtMode mode : kModes) {
            for (const bool inverse : {false, true}) {
                for (int log2Length = 0; log2Length <= named.longestLog2Length; ++log2Length) {
                    const int length = 1 << log2Length;
                    {
                        // One kind of data per case keeps the sweep short;
                        // the lengths take turns.
                        const Range range = static_cast<Range>((log2Length + order) % kRangeCount);
                        const std::vector<Extended> input =
                            RandomSamples(rng, length + 2 * kGuard, range);
                        std::vector<Extended> expected = input;
                        std::vector<Extended> actual = input;
                        QTX::PlainTransformStep(expected.data() + kGuard, length, f.low, f.high,
                                                mode, inverse);
                        QTX::TransformStepFast(actual.data() + kGuard, length, f.low, f.high, mode,
                                               inverse);
                        ASSERT_TRUE(SameBits(expected, actual))
                            << CaseName(named.name, mode, inverse, length, range);
                    }
                }
            }
        }
    }
}

// From 2 MiB on the scratch array is mapped rather than allocated; those
// stretches must give the same bits too.
TEST(FastStep, StretchesWithAMappedScratchMatchThePlainLoop) {
    std::mt19937_64 rng(77);
    for (const NamedFilters& named : {Daubechies(2), Daubechies(30), Synthetic(QTX::kMaxTaps)}) {
        const Filters& f = named.f;
        // The longer filters also take the path for values no double pair
        // holds. The longest, at twice db30's cost a step, takes the
        // shortest mapped stretch in one mode.
        const Range range = named.number == 2 ? Range::DoublePairs : Range::Beyond;
        const bool longest = named.number == QTX::kMaxTaps;
        const int length = longest ? 1 << 17 : 1 << 18;
        for (const TWLSigExtMode mode : kModes) {
            if (longest && mode != wseSymmetric) continue;
            for (const bool inverse : {false, true}) {
                const std::vector<Extended> input = RandomSamples(rng, length, range);
                std::vector<Extended> expected = input;
                std::vector<Extended> actual = input;
                QTX::PlainTransformStep(expected.data(), length, f.low, f.high, mode, inverse);
                QTX::TransformStepFast(actual.data(), length, f.low, f.high, mode, inverse);
                ASSERT_TRUE(SameBits(expected, actual))
                    << CaseName(named.name, mode, inverse, length, range);
            }
        }
    }
}

TEST(FastStep, ModeValuesOutsideTheEnumerationWrapAsThePlainLoopDoes) {
    std::mt19937_64 rng(3);
    for (const NamedFilters& named :
         {Daubechies(2), Daubechies(5), Daubechies(30), Synthetic(QTX::kMaxTaps)}) {
        const Filters& f = named.f;
        for (const int value : {3, 255}) {
            const auto mode = static_cast<TWLSigExtMode>(value);
            for (const int length : {2, 8, 64, 1024}) {
                for (const bool inverse : {false, true}) {
                    const std::vector<Extended> input =
                        RandomSamples(rng, length, Range::DoublePairs);
                    std::vector<Extended> expected = input;
                    std::vector<Extended> actual = input;
                    QTX::PlainTransformStep(expected.data(), length, f.low, f.high, mode, inverse);
                    QTX::TransformStepFast(actual.data(), length, f.low, f.high, mode, inverse);
                    ASSERT_TRUE(SameBits(expected, actual))
                        << CaseName(named.name, mode, inverse, length, Range::DoublePairs);
                }
            }
        }
    }
}

TEST(FastStep, WholeTransformsThroughTheComponentMatchThePlainLoop) {
    // Level counts: one step, a few, and more than log2 Size (all of them).
    constexpr int kLevelCounts[] = {1, 3, 99};
    constexpr int kSizes[] = {1, 2, 64, 4096};
    std::mt19937_64 rng(7);
    for (int order = QTX::kMinDaubechiesOrder; order <= QTX::kMaxDaubechiesOrder; ++order) {
        for (const TWLSigExtMode mode : kModes) {
            for (const int size : kSizes) {
                for (const int levels : kLevelCounts) {
                    for (const bool inverse : {false, true}) {
                        TWavelet1D w;
                        w.SetSize(size);
                        w.SetOrder(order);
                        w.SetSignalExtMode(mode);
                        // Doubles in, as SetElement takes them; the steps
                        // after the first work on full Extended values.
                        std::vector<Extended> expected;
                        for (const Extended v : RandomSamples(rng, size, Range::DoublePairs)) {
                            const double value = static_cast<double>(v);
                            expected.push_back(static_cast<Extended>(value));
                            w.SetElement(static_cast<int>(expected.size()), value);
                        }
                        QTX::PlainTransformLevels(expected, levels, inverse, w.LowPass(),
                                                  w.HighPass(), mode);
                        w.TransformLevels(levels, inverse);
                        ASSERT_TRUE(SameBits(expected, w.Data()))
                            << CaseName(order, mode, inverse, size, Range::DoublePairs)
                            << ", levels " << levels;
                    }
                }
            }
        }
    }
}

TEST(FastStep, UnitCoefficientsSynthesisedAsTheViewerDoesMatchThePlainLoop) {
    // Mostly zeros of both signs until the last levels, where the sign of a
    // zero sum is easiest to get wrong.
    constexpr int kCoefficients[] = {1, 2, 3, 514, 1024};
    for (int order = QTX::kMinDaubechiesOrder; order <= QTX::kMaxDaubechiesOrder; ++order) {
        for (const TWLSigExtMode mode : kModes) {
            for (const int coefficient : kCoefficients) {
                TWavelet1D w;
                w.SetSize(1024);
                w.SetOrder(order);
                w.SetSignalExtMode(mode);
                w.SetElement(coefficient, 1.0);
                std::vector<Extended> expected(w.Data().begin(), w.Data().end());
                QTX::PlainTransformLevels(expected, 10, true, w.LowPass(), w.HighPass(), mode);
                w.InverseLevels(10);
                ASSERT_TRUE(SameBits(expected, w.Data()))
                    << "order " << order << ", mode " << mode << ", coefficient " << coefficient;
            }
        }
    }
}

}  // namespace
