// Behaviour of TWavelet1D at its interface: construction, settings and their
// errors, element access, the step's tap mapping in every extension mode, and
// the level loops. Results are compared to the bit wherever the arithmetic
// fixes them. Rejected settings, elements outside the buffer and clamped
// level counts are rows of the hostile-call table in test_bad_input.cpp.

#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "QTX_daubechies.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "capped_child.h"
#include "rounded_arithmetic.h"
#include "viewer_sequence.h"
#include "wide_value.h"

namespace {

std::vector<Extended> Copy(std::span<const Extended> s) { return {s.begin(), s.end()}; }

void Load(TWavelet1D& w, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        w.SetElement(static_cast<int>(i + 1), values[i]);
}

// The viewer's sequence for one basis function.
std::vector<double> Synthesise(int order, int coefficient, TWLSigExtMode mode = wseWrap) {
    TWavelet1D w;
    w.SetSize(1024);
    w.SetSignalExtMode(mode);
    SynthesiseAsTheViewerDoes(w, order, coefficient);
    return Elements(w);
}

}  // namespace

// ---------------------------------------------------------------- construction

TEST(Construction, DefaultsAreOrderTwoSize256WrapDaubechies) {
    TWavelet1D w;
    EXPECT_EQ(w.WaveletFamily(), wlfDaubechies);
    EXPECT_EQ(w.Order(), 2);
    EXPECT_EQ(w.Size(), 256);
    EXPECT_EQ(w.SignalExtMode(), wseWrap);
    EXPECT_TRUE(SameBits(std::vector<Extended>(256, 0.0L), w.Data()));
    EXPECT_TRUE(SameBits(QTX::DaubechiesTable(2), w.LowPass()));
    EXPECT_EQ(w.HighPass().size(), 4u);
}

TEST(Construction, OwnerReleasesComponent) {
    auto* owner = new QObject;
    QPointer<TWavelet1D> w = new TWavelet1D(owner);
    EXPECT_EQ(w->parent(), owner);
    delete owner;
    EXPECT_TRUE(w.isNull());
}

TEST(Construction, PublishedPropertiesInOrderAndByMemberName) {
    TWavelet1D w;
    const QMetaObject* meta = w.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << meta->property(i).name();
    EXPECT_EQ(names, (QStringList{"WaveletFamily", "Order", "Size", "SignalExtMode"}));

    // Stored settings name the enumerations by member and arrive through the setters.
    EXPECT_TRUE(w.setProperty("SignalExtMode", "wseSymmetric"));
    EXPECT_EQ(w.SignalExtMode(), wseSymmetric);
    EXPECT_TRUE(w.setProperty("WaveletFamily", "wlfDaubechies"));
    EXPECT_TRUE(w.setProperty("Order", 7));
    EXPECT_EQ(w.Order(), 7);
    EXPECT_EQ(w.LowPass().size(), 14u);
    EXPECT_EQ(w.property("SignalExtMode").value<TWLSigExtMode>(), wseSymmetric);

    const QMetaEnum modes = QMetaEnum::fromType<TWLSigExtMode>();
    EXPECT_STREQ(modes.valueToKey(wseWrap), "wseWrap");
    EXPECT_STREQ(modes.valueToKey(wseZeroPad), "wseZeroPad");
    EXPECT_STREQ(modes.valueToKey(wseSymmetric), "wseSymmetric");
    EXPECT_STREQ(QMetaEnum::fromType<TWaveletFamily>().valueToKey(wlfDaubechies), "wlfDaubechies");
}

TEST(Construction, SingleStepIsInvokableByName) {
    TWavelet1D w;
    w.SetSize(2);
    w.SetOrder(1);
    Load(w, {1.0, 1.0});
    ASSERT_TRUE(QMetaObject::invokeMethod(&w, "SingleStep", Q_ARG(bool, false)));
    EXPECT_EQ(w.GetElement(1), std::sqrt(2.0));
    EXPECT_EQ(w.GetElement(2), 0.0);
}

// ------------------------------------------------------------------ the filters

// LowPass is the order's table as stored. HighPass completes it to an
// orthonormal pair under even shifts: unit energy, orthogonal to its own even
// shifts, a zero sum (no response to a constant), and orthogonal to every
// even shift of LowPass, for any table and exactly: the terms of that sum
// cancel in pairs, bit for bit. A HighPass taken from the wrong end of the
// table, shifted by one tap, without the alternating signs or off by one
// unit in the last place fails one of these; its overall sign is pinned by
// the known values in the next test. Tolerances follow from the sum of the
// magnitudes of the terms, u = 2^-64 per rounding.
TEST(Order, EveryOrderCopiesItsTableAndPairsItWithAnOrthogonalHighPass) {
    constexpr long double kUnitRoundoff = 0x1p-64L;
    // sum_k a[k] b[k + shift], formed tap by tap, and how far rounding (and
    // the rounding of the table itself) can move it.
    struct Correlation {
        long double sum = 0;
        long double tolerance = 0;
    };
    auto correlate = [&](std::span<const Extended> a, std::span<const Extended> b, int shift) {
        Correlation c;
        long double magnitudes = 0;
        const int taps = static_cast<int>(a.size());
        for (int k = 0; k < taps; ++k) {
            if (k + shift < 0 || k + shift >= taps) continue;
            c.sum += Wide(a[k]) * Wide(b[k + shift]);
            magnitudes += std::fabs(Wide(a[k]) * Wide(b[k + shift]));
        }
        c.tolerance = (2 * taps + 4) * kUnitRoundoff * magnitudes;
        return c;
    };

    TWavelet1D w;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        w.SetOrder(n);
        EXPECT_EQ(w.Order(), n);
        ASSERT_TRUE(SameBits(QTX::DaubechiesTable(n), w.LowPass()));
        const std::span<const Extended> h = w.LowPass(), g = w.HighPass();
        ASSERT_EQ(g.size(), h.size());

        for (int shift = -2 * n + 2; shift <= 2 * n - 2; shift += 2) {
            const Correlation own = correlate(g, g, shift);
            EXPECT_NEAR(own.sum, shift == 0 ? 1.0L : 0.0L, own.tolerance)
                << "shift " << shift << ": " << Hex(own.sum);
            // h[k] g[k + shift] against its partner h[j] g[j + shift], j = 2N-1-shift-k.
            for (int k = std::max(0, -shift); k < std::min(2 * n, 2 * n - shift); ++k) {
                const int j = 2 * n - 1 - shift - k;
                const Extended term = Times(h[k], g[k + shift]),
                               partner = Times(h[j], g[j + shift]);
                ASSERT_TRUE(SameBits(term, Negated(partner)))
                    << "shift " << shift << ", taps " << k << " and " << j << ": " << Hex(term)
                    << " + " << Hex(partner);
            }
        }
        long double sum = 0, magnitudes = 0;
        for (const Extended& tap : g) {
            sum += Wide(tap);
            magnitudes += std::fabs(Wide(tap));
        }
        EXPECT_NEAR(sum, 0.0L, (2 * n + 4) * kUnitRoundoff * magnitudes) << Hex(sum);
    }
}

TEST(Order, HighPassOfLowOrdersHasTheKnownValues) {
    struct Row {
        int order;
        std::vector<long double> high;
    };
    const Row rows[] = {
        {1, {0.70710678118654752440L, -0.70710678118654752440L}},
        {2,
         {-0.12940952255126038117L, -0.22414386804201338103L, 0.83651630373780790558L,
          -0.48296291314453414337L}},
        {3,
         {0.035226291885709536603L, 0.085441273882026661693L, -0.13501102001025458870L,
          -0.45987750211849157010L, 0.80689150931109257649L, -0.33267055295008261600L}},
    };
    TWavelet1D w;
    for (const Row& row : rows) {
        w.SetOrder(row.order);
        ASSERT_EQ(w.HighPass().size(), row.high.size());
        for (std::size_t k = 0; k < row.high.size(); ++k)
            EXPECT_NEAR(Wide(w.HighPass()[k]), row.high[k], 2e-19L * std::fabs(row.high[k]))
                << "order " << row.order << " k " << k << ": " << Hex(w.HighPass()[k]);
    }
    w.SetOrder(30);
    ASSERT_EQ(w.LowPass().size(), 60u);
    ASSERT_EQ(w.HighPass().size(), 60u);
    EXPECT_TRUE(SameBits(w.HighPass()[0], w.LowPass()[59]));
    EXPECT_TRUE(SameBits(w.HighPass()[59], Negated(w.LowPass()[0])));
    EXPECT_NEAR(Wide(w.HighPass()[0]), -7.7379426309544057087e-15L, 2e-19L * 7.74e-15L);
}

// Both setters raise the component's own error, which a caller can catch as
// the library's general error, and name the component they belong to.
TEST(Order, ErrorsAreComponentErrorsNamingTheComponent) {
    TWavelet1D w;
    w.setObjectName("Other");
    const std::pair<std::function<void()>, const char*> calls[] = {
        {[&w] { w.SetOrder(0); },
         "Component \"Other\": invalid order of Daubechies wavelet family"},
        {[&w] { w.SetSize(3); }, "Component \"Other\": data length must be power of 2"},
    };
    for (const auto& [call, message] : calls) {
        SCOPED_TRACE(message);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EQTXError& e) {
            EXPECT_NE(dynamic_cast<const EQTXWaveletError*>(&e), nullptr);
            EXPECT_NE(dynamic_cast<const std::runtime_error*>(&e), nullptr);
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(Order, WritingOrderOrModeKeepsTheBufferAndRewritingGivesTheSameFilters) {
    TWavelet1D w;
    w.SetSize(8);
    Load(w, {1, -2, 3.25, 4, 5, 6, 7, 1e300});
    const auto data = Copy(w.Data());
    w.SetOrder(9);
    const auto low = Copy(w.LowPass());
    const auto high = Copy(w.HighPass());
    w.SetOrder(9);
    w.SetSignalExtMode(wseSymmetric);
    w.SetWaveletFamily(wlfDaubechies);
    EXPECT_TRUE(SameBits(low, w.LowPass()));
    EXPECT_TRUE(SameBits(high, w.HighPass()));
    EXPECT_TRUE(SameBits(data, w.Data()));
}

// ------------------------------------------------------------------- the buffer

TEST(Size, EveryPowerOfTwoUpTo2To23IsAcceptedAndZeroed) {
    TWavelet1D w;
    for (int size = 1; size <= TWavelet1D::kMaxSize; size *= 2) {
        w.SetElement(1, 9.0);
        w.SetSize(size);
        ASSERT_EQ(w.Size(), size);
        ASSERT_EQ(w.Data().size(), static_cast<std::size_t>(size));
        ASSERT_EQ(w.GetElement(1), 0.0);
    }
    w.SetElement(TWavelet1D::kMaxSize, 3.0);
    EXPECT_EQ(w.GetElement(TWavelet1D::kMaxSize), 3.0);
}

TEST(Size, WritingTheCurrentSizeClearsTheBuffer) {
    TWavelet1D w;
    w.SetSize(4);
    Load(w, {1, 2, 3, 4});
    w.SetSize(4);
    EXPECT_EQ(Elements(w), (std::vector<double>{0, 0, 0, 0}));
    Load(w, {1, 2, 3, 4});
    w.ZeroData();
    EXPECT_EQ(Elements(w), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(std::signbit(Wide(w.Data()[0])));
}

// Runs in a child process whose address space is capped just above what it
// already uses, so the 128 MiB buffer of 2^23 Extended values cannot be had.
TEST(SizeDeathTest, NoMemoryForTheBufferChangesNothing) {
    ExpectCappedChildFinishes(
        [] {
            TWavelet1D w;
            w.setObjectName("DWT1");
            w.SetSize(1024);
            w.SetElement(7, 0.5);
            CapAddressSpace(32u << 20);
            try {
                w.SetSize(TWavelet1D::kMaxSize);
            } catch (const EQTXWaveletOutOfMemory& e) {  // an EQTXWaveletError, told apart by type
                const bool unchanged =
                    w.Size() == 1024 && w.Data().size() == 1024 && w.GetElement(7) == 0.5 &&
                    std::string(e.what()) == "Component \"DWT1\": not enough memory on heap";
                FinishChild(unchanged, unchanged ? "unchanged" : "changed");
            }
            FinishChild(false, "no error, or not EQTXWaveletOutOfMemory");
        },
        "unchanged");
}

static_assert(std::is_base_of_v<EQTXWaveletError, EQTXWaveletOutOfMemory>,
              "callers that catch EQTXWaveletError still catch running out of memory");

// ------------------------------------------------------------- element access

TEST(Elements, WideningIsExactAndNarrowingRoundsToNearest) {
    TWavelet1D w;
    w.SetSize(2);
    w.SetOrder(1);
    const double tiny = 4.9406564584124654e-324;
    w.SetElement(1, tiny);
    EXPECT_TRUE(SameBits(w.Data()[0], static_cast<Extended>(tiny)));
    w.SetElement(1, 1.0);
    w.SetElement(2, 0.0);
    w.SingleStep(false);  // both elements become h_0 = 1/sqrt 2 in Extended
    EXPECT_TRUE(SameBits(w.Data()[0], w.LowPass()[0]));
    EXPECT_EQ(w.GetElement(1), 0.7071067811865476);
    EXPECT_EQ(w.GetElement(2), 0.7071067811865476);
}

// Beyond the double range a value reads back as an infinity; NaN stays NaN.
TEST(Elements, ValuesBeyondTheDoubleRangeReadAsInfinity) {
    TWavelet1D w;
    w.SetSize(2);
    w.SetOrder(1);
    w.SetElement(1, 1.5e308);
    w.SetElement(2, 1.5e308);
    w.SingleStep(false);  // (x + x)/sqrt 2 exceeds the double range, not Extended's
    EXPECT_TRUE(std::isfinite(Wide(w.Data()[0])));
    EXPECT_EQ(w.GetElement(1), HUGE_VAL);
    w.SetElement(2, std::nan(""));
    EXPECT_TRUE(std::isnan(w.GetElement(2)));
}

// ------------------------------------------------------------ one step's taps

namespace {

struct StepCase {
    const char* name;
    TWLSigExtMode mode;
    bool inverse;
    int one;  // 1-based element holding 1.0, all else 0
    // expected elements from h (LowPass) and g (HighPass)
    std::function<std::vector<Extended>(std::span<const Extended>, std::span<const Extended>)>
        expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepTaps : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTaps, Size8Order2) {
    const StepCase& c = GetParam();
    TWavelet1D w;
    w.SetSize(8);
    w.SetOrder(2);
    w.SetSignalExtMode(c.mode);
    w.SetElement(c.one, 1.0);
    w.SingleStep(c.inverse);
    EXPECT_TRUE(SameBits(c.expected(w.LowPass(), w.HighPass()), w.Data()));
}

using F = std::span<const Extended>;
const StepCase kStepCases[] = {
    {"forward_wrap_first", wseWrap, false, 1,
     [](F h, F g) { return std::vector<Extended>{h[2], h[0], 0, 0, g[2], g[0], 0, 0}; }},
    {"forward_zero_first", wseZeroPad, false, 1,
     [](F h, F g) { return std::vector<Extended>{h[2], h[0], 0, 0, g[2], g[0], 0, 0}; }},
    {"forward_sym_first", wseSymmetric, false, 1,
     [](F h, F g) {
         return std::vector<Extended>{Plus(h[1], h[2]), h[0], 0, 0, Plus(g[1], g[2]), g[0], 0, 0};
     }},
    {"forward_wrap_last", wseWrap, false, 8,
     [](F h, F g) { return std::vector<Extended>{h[1], 0, 0, h[3], g[1], 0, 0, g[3]}; }},
    {"forward_zero_last", wseZeroPad, false, 8,
     [](F h, F g) { return std::vector<Extended>{0, 0, 0, h[3], 0, 0, 0, g[3]}; }},
    {"forward_sym_last", wseSymmetric, false, 8,
     [](F h, F g) { return std::vector<Extended>{0, 0, 0, h[3], 0, 0, 0, g[3]}; }},
    {"inverse_wrap_approx", wseWrap, true, 1,
     [](F h, F) { return std::vector<Extended>{h[2], h[3], 0, 0, 0, 0, h[0], h[1]}; }},
    {"inverse_zero_approx", wseZeroPad, true, 1,
     [](F h, F) { return std::vector<Extended>{h[2], h[3], 0, 0, 0, 0, 0, 0}; }},
    {"inverse_sym_approx", wseSymmetric, true, 1,
     [](F h, F) {
         return std::vector<Extended>{Plus(h[1], h[2]), Plus(h[0], h[3]), 0, 0, 0, 0, 0, 0};
     }},
    {"inverse_wrap_detail", wseWrap, true, 5,
     [](F, F g) { return std::vector<Extended>{g[2], g[3], 0, 0, 0, 0, g[0], g[1]}; }},
    {"inverse_zero_detail", wseZeroPad, true, 5,
     [](F, F g) { return std::vector<Extended>{g[2], g[3], 0, 0, 0, 0, 0, 0}; }},
    {"inverse_sym_detail", wseSymmetric, true, 5,
     [](F, F g) {
         return std::vector<Extended>{Plus(g[1], g[2]), Plus(g[0], g[3]), 0, 0, 0, 0, 0, 0};
     }},
    {"inverse_wrap_last_approx", wseWrap, true, 4,
     [](F h, F) { return std::vector<Extended>{0, 0, 0, 0, h[0], h[1], h[2], h[3]}; }},
    {"inverse_zero_last_approx", wseZeroPad, true, 4,
     [](F h, F) { return std::vector<Extended>{0, 0, 0, 0, h[0], h[1], h[2], h[3]}; }},
    {"inverse_sym_last_approx", wseSymmetric, true, 4,
     [](F h, F) { return std::vector<Extended>{0, 0, 0, 0, h[0], h[1], h[2], h[3]}; }},
};
INSTANTIATE_TEST_SUITE_P(AllModes, StepTaps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Forms sum_k f[k] * x[meet[k]] tap by tap, as the step does.
Extended TapSum(F f, const std::vector<int>& meet, const Extended* x) {
    Extended sum = 0;
    for (std::size_t k = 0; k < meet.size(); ++k) sum = Plus(sum, Times(f[k], x[meet[k]]));
    return sum;
}

}  // namespace

// Stretches shorter than the filter: several taps of one output meet the
// same element, and a mirrored position past the end is wrapped.
TEST(StepTapsShort, Size2LongerFilters) {
    struct Case {
        int order;
        TWLSigExtMode mode;
        std::vector<int> meet;  // 0-based element each tap k meets
    };
    const Case cases[] = {
        {2, wseWrap, {0, 1, 0, 1}},
        {3, wseSymmetric, {1, 0, 1, 0, 0, 1}},
        {3, wseWrap, {0, 1, 0, 1, 0, 1}},
        {3, wseZeroPad, {-1, -1, -1, -1, 0, 1}},
    };
    const Extended x[2] = {1.25L, -3.0L};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order * 10 + c.mode);
        TWavelet1D w;
        w.SetSize(2);
        w.SetOrder(c.order);
        w.SetSignalExtMode(c.mode);
        w.SetElement(1, 1.25);
        w.SetElement(2, -3.0);
        w.SingleStep(false);
        std::vector<int> kept;
        std::vector<Extended> low, high;
        for (std::size_t k = 0; k < c.meet.size(); ++k) {
            if (c.meet[k] < 0) continue;  // a zero-padded tap is skipped, not added as zero
            kept.push_back(c.meet[k]);
            low.push_back(w.LowPass()[k]);
            high.push_back(w.HighPass()[k]);
        }
        const std::vector<Extended> expected{TapSum(low, kept, x), TapSum(high, kept, x)};
        EXPECT_TRUE(SameBits(expected, w.Data()));
    }
}

// ---------------------------------------------------------------- level loops

TEST(Levels, OrderOneOnFourElements) {
    TWavelet1D w;
    w.SetSize(4);
    w.SetOrder(1);
    Load(w, {1, 2, 3, 4});
    w.TransformLevels(2, false);
    EXPECT_EQ(Elements(w), (std::vector<double>{5, -2, -0.7071067811865476, -0.7071067811865476}));
    w.InverseLevels(2);
    EXPECT_EQ(Elements(w), (std::vector<double>{1, 2, 3, 4}));

    Load(w, {1, 2, 3, 4});
    w.TransformLevels(1, false);
    EXPECT_EQ(Elements(w), (std::vector<double>{2.1213203435596424, 4.949747468305833,
                                                -0.7071067811865476, -0.7071067811865476}));
    w.InverseLevels(1);  // only the stretch of 2 at the start
    EXPECT_EQ(Elements(w), (std::vector<double>{5, -2, -0.7071067811865476, -0.7071067811865476}));
}

TEST(Levels, SizeOneIsLeftAlone) {
    TWavelet1D w;
    w.SetSize(1);
    w.SetElement(1, 3.5);
    w.SingleStep(false);
    w.SingleStep(true);
    w.TransformLevels(5, false);
    w.InverseLevels(5);
    EXPECT_EQ(w.GetElement(1), 3.5);
}

// A step over the start of the buffer is the step a buffer of that size
// takes, to the bit, and leaves the rest alone; run from the shortest
// stretch up, such steps undo a forward transform of any depth.
TEST(Levels, StepStretchIsTheStepOverTheStartAndUndoesPartialTransforms) {
    std::vector<double> signal(64);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = std::sin(0.37 * static_cast<double>(i * i)) + 0.01 * i;
    for (const TWLSigExtMode mode : {wseWrap, wseZeroPad, wseSymmetric}) {
        for (const bool inverse : {false, true}) {
            SCOPED_TRACE(static_cast<int>(mode) * 2 + inverse);
            TWavelet1D w;
            w.SetSize(64);
            w.SetOrder(5);
            w.SetSignalExtMode(mode);
            Load(w, signal);
            w.StepStretch(16, inverse);

            TWavelet1D alone;
            alone.SetSize(16);
            alone.SetOrder(5);
            alone.SetSignalExtMode(mode);
            Load(alone, {signal.begin(), signal.begin() + 16});
            alone.SingleStep(inverse);
            EXPECT_TRUE(SameBits(Copy(alone.Data()), w.Data().first(16)));
            const std::vector<double> after = Elements(w);
            EXPECT_TRUE(std::equal(signal.begin() + 16, signal.end(), after.begin() + 16));
        }
    }
    for (int levels = 1; levels <= 6; ++levels) {
        SCOPED_TRACE(levels);
        TWavelet1D w;
        w.SetSize(64);
        w.SetOrder(7);
        Load(w, signal);
        w.TransformLevels(levels, false);
        for (int length = 64 >> (levels - 1); length <= 64; length *= 2)
            w.StepStretch(length, true);
        for (int i = 0; i < 64; ++i) EXPECT_NEAR(w.GetElement(i + 1), signal[i], 1e-15) << i;
    }
}

TEST(Levels, StepStretchRefusesLengthsThatAreNoStretchOfTheBuffer) {
    TWavelet1D w;
    w.setObjectName("DWT1");
    w.SetSize(16);
    Load(w, {1, 2, 3, 4});
    for (const int length : {0, -4, 3, 12, 32, INT_MIN}) {
        SCOPED_TRACE(length);
        try {
            w.StepStretch(length, false);
            ADD_FAILURE() << "no error";
        } catch (const EQTXWaveletError& error) {
            EXPECT_STREQ(error.what(), "Component \"DWT1\": data length must be power of 2");
        }
        const std::vector<double> after = Elements(w);
        EXPECT_EQ(std::vector<double>(after.begin(), after.begin() + 5),
                  (std::vector<double>{1, 2, 3, 4, 0}));
    }
    w.StepStretch(1, false);  // a stretch of one value: nothing to do
    EXPECT_EQ(w.GetElement(1), 1.0);
}

// ------------------------------------------------------------ basis functions

TEST(Synthesis, OrderOneKnownShapes) {
    auto expectRuns = [](const std::vector<double>& v, std::vector<std::pair<int, double>> runs) {
        int i = 0;
        for (auto [count, value] : runs)
            for (int n = 0; n < count; ++n, ++i) ASSERT_EQ(v[i], value) << "element " << i + 1;
        ASSERT_EQ(i, 1024);
    };
    expectRuns(Synthesise(1, 2), {{512, 0.03125}, {512, -0.03125}});
    expectRuns(Synthesise(1, 3),
               {{256, 0.04419417382415922}, {256, -0.04419417382415922}, {512, 0.0}});
    expectRuns(Synthesise(1, 1024),
               {{1022, 0.0}, {1, 0.7071067811865476}, {1, -0.7071067811865476}});
}

TEST(Synthesis, CoarsestScalingFunctionIsExactlyFlatForEveryOrder) {
    for (int n = 1; n <= 30; ++n) {
        const auto v = Synthesise(n, 1);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(v[i], 0.03125) << "order " << n << " element " << i + 1;
    }
}

TEST(Synthesis, WrapModeIsOrthonormalForEveryOrder) {
    for (int n = 1; n <= 30; ++n) {
        for (int c : {1, 2, 3, 17, 300, 513, 1024}) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(c));
            TWavelet1D w;
            w.SetSize(1024);
            w.SetOrder(n);
            w.SetElement(c, 1.0);
            w.InverseLevels(10);
            long double energy = 0;
            for (const Extended& v : w.Data()) energy += Wide(v) * Wide(v);
            EXPECT_NEAR(static_cast<double>(energy), 1.0, 1e-15);
            w.TransformLevels(10, false);
            for (int i = 1; i <= 1024; ++i)
                ASSERT_NEAR(w.GetElement(i), i == c ? 1.0 : 0.0, 1e-15) << i;
        }
    }
}
