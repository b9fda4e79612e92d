// Hostile calls on TWavelet1D: one table row per call, each with its exact
// outcome and a check that nothing else changed; then values that are not
// finite or leave the double range, which the component carries without
// error (NaN and infinities by IEEE rules, ±inf when narrowing overflows);
// and filter pairs the steps cannot take.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_step_scratch.h"
#include "QTX_transform_levels.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"
#include "hex.h"
#include "synthetic_filters.h"
#include "viewer_sequence.h"
#include "wide_value.h"

namespace {

// Everything a caller can observe, with values kept as their 10 bytes.
struct Snapshot {
    std::string name;
    TWaveletFamily family;
    int order;
    int size;
    TWLSigExtMode mode;
    std::vector<std::string> data, low, high;

    explicit Snapshot(const TWavelet1D& w)
        : name(w.objectName().toStdString()),
          family(w.WaveletFamily()),
          order(w.Order()),
          size(w.Size()),
          mode(w.SignalExtMode()),
          data(Bytes(w.Data())),
          low(Bytes(w.LowPass())),
          high(Bytes(w.HighPass())) {}

    static std::vector<std::string> Bytes(std::span<const Extended> values) {
        std::vector<std::string> out;
        for (const Extended& v : values) out.emplace_back(reinterpret_cast<const char*>(&v), 10);
        return out;
    }

    bool SameSettingsAndFilters(const Snapshot& o) const {
        return name == o.name && family == o.family && order == o.order && size == o.size &&
               mode == o.mode && low == o.low && high == o.high;
    }
};

std::string Show(const std::vector<double>& values) {
    std::string out;
    for (double v : values) out += " " + Hex(v);
    return out;
}

// Same doubles bit for bit (so +0.0 and -0.0 differ), any NaN matching any NaN.
bool SameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameBitsOrBothNaN(a[i], b[i])) return false;
    }
    return true;
}

// A component named DWT1 on the elements 1, 2, 3, 4, with filters of
// `order`: Haar where a row transforms, whose results are known exactly, and
// order 5 elsewhere, so that a rejected call which rebuilt or reset the
// filters would show.
std::unique_ptr<TWavelet1D> MakeFixture(int order) {
    auto w = std::make_unique<TWavelet1D>();
    w->setObjectName("DWT1");
    w->SetSize(4);
    w->SetOrder(order);
    for (int i = 1; i <= 4; ++i) w->SetElement(i, i);
    return w;
}

const char* const kBadSize = "Component \"DWT1\": data length must be power of 2";
const char* const kBadOrder = "Component \"DWT1\": invalid order of Daubechies wavelet family";

struct HostileCall {
    std::string call;
    std::function<double(TWavelet1D&)> run;  // returns GetElement's result, else 0.0
    std::string error;                       // the exact message, or empty when the call returns
    std::vector<double> elements;  // the elements afterwards; empty when Data must keep its bits
    int order = 5;                 // of the fixture
};

using Run = std::function<double(TWavelet1D&)>;
HostileCall Rejected(std::string call, Run run, std::string message) {
    return {call, run, message, {}};
}
HostileCall Ignored(std::string call, Run run) { return {call, run, "", {}}; }
HostileCall Transforms(std::string call, Run run, std::vector<double> elements) {
    return {call, run, "", elements, 1};
}

double SetSize(TWavelet1D& w, int v) { return w.SetSize(v), 0.0; }
double SetOrder(TWavelet1D& w, int v) { return w.SetOrder(v), 0.0; }
double SetElement(TWavelet1D& w, int i) { return w.SetElement(i, -9.5), 0.0; }
double Forward(TWavelet1D& w, int levels) { return w.TransformLevels(levels, false), 0.0; }
double Inverse(TWavelet1D& w, int levels) { return w.InverseLevels(levels), 0.0; }

// One step forward and two (log2 of Size 4), from the Haar example values.
const std::vector<double> kOneForward{2.1213203435596424, 4.949747468305833, -0.7071067811865476,
                                      -0.7071067811865476};
const std::vector<double> kTwoForward{5, -2, -0.7071067811865476, -0.7071067811865476};
// The inverse always starts on the stretch of 2: (1, 2) -> (3, -1)/sqrt 2.
const std::vector<double> kOneInverse{2.1213203435596424, -0.7071067811865476, 3, 4};
const std::vector<double> kTwoInverse{3.6213203435596424, -0.62132034355964261, 2.3284271247461903,
                                      -3.3284271247461903};

const HostileCall kHostileCalls[] = {
    Rejected(
        "SetSize(0)", [](TWavelet1D& w) { return SetSize(w, 0); }, kBadSize),
    Rejected(
        "SetSize(-4)", [](TWavelet1D& w) { return SetSize(w, -4); }, kBadSize),
    Rejected(
        "SetSize(3)", [](TWavelet1D& w) { return SetSize(w, 3); }, kBadSize),
    Rejected(
        "SetSize(1000)", [](TWavelet1D& w) { return SetSize(w, 1000); }, kBadSize),
    Rejected(
        "SetSize(2^24)", [](TWavelet1D& w) { return SetSize(w, 1 << 24); }, kBadSize),
    Rejected(
        "SetSize(3 * 2^22)", [](TWavelet1D& w) { return SetSize(w, 3 << 22); }, kBadSize),
    Rejected(
        "SetSize(INT_MIN)", [](TWavelet1D& w) { return SetSize(w, INT_MIN); }, kBadSize),
    Rejected(
        "SetSize(INT_MAX)", [](TWavelet1D& w) { return SetSize(w, INT_MAX); }, kBadSize),
    Rejected(
        "SetOrder(0)", [](TWavelet1D& w) { return SetOrder(w, 0); }, kBadOrder),
    Rejected(
        "SetOrder(-1)", [](TWavelet1D& w) { return SetOrder(w, -1); }, kBadOrder),
    Rejected(
        "SetOrder(31)", [](TWavelet1D& w) { return SetOrder(w, 31); }, kBadOrder),
    Rejected(
        "SetOrder(INT_MIN)", [](TWavelet1D& w) { return SetOrder(w, INT_MIN); }, kBadOrder),
    Rejected(
        "SetOrder(INT_MAX)", [](TWavelet1D& w) { return SetOrder(w, INT_MAX); }, kBadOrder),
    Ignored("GetElement(0)", [](TWavelet1D& w) { return w.GetElement(0); }),
    Ignored("GetElement(-1)", [](TWavelet1D& w) { return w.GetElement(-1); }),
    Ignored("GetElement(Size+1)", [](TWavelet1D& w) { return w.GetElement(5); }),
    Ignored("GetElement(INT_MIN)", [](TWavelet1D& w) { return w.GetElement(INT_MIN); }),
    Ignored("GetElement(INT_MAX)", [](TWavelet1D& w) { return w.GetElement(INT_MAX); }),
    Ignored("SetElement(0, x)", [](TWavelet1D& w) { return SetElement(w, 0); }),
    Ignored("SetElement(-1, x)", [](TWavelet1D& w) { return SetElement(w, -1); }),
    Ignored("SetElement(Size+1, x)", [](TWavelet1D& w) { return SetElement(w, 5); }),
    Ignored("SetElement(INT_MIN, x)", [](TWavelet1D& w) { return SetElement(w, INT_MIN); }),
    Ignored("SetElement(INT_MAX, x)", [](TWavelet1D& w) { return SetElement(w, INT_MAX); }),
    Transforms(
        "TransformLevels(INT_MIN, false)", [](TWavelet1D& w) { return Forward(w, INT_MIN); },
        kOneForward),
    Transforms(
        "TransformLevels(-3, false)", [](TWavelet1D& w) { return Forward(w, -3); }, kOneForward),
    Transforms(
        "TransformLevels(0, false)", [](TWavelet1D& w) { return Forward(w, 0); }, kOneForward),
    Transforms(
        "TransformLevels(99, false)", [](TWavelet1D& w) { return Forward(w, 99); }, kTwoForward),
    Transforms(
        "TransformLevels(INT_MAX, false)", [](TWavelet1D& w) { return Forward(w, INT_MAX); },
        kTwoForward),
    Transforms(
        "InverseLevels(INT_MIN)", [](TWavelet1D& w) { return Inverse(w, INT_MIN); }, kOneInverse),
    Transforms(
        "InverseLevels(-3)", [](TWavelet1D& w) { return Inverse(w, -3); }, kOneInverse),
    Transforms(
        "InverseLevels(0)", [](TWavelet1D& w) { return Inverse(w, 0); }, kOneInverse),
    Transforms(
        "InverseLevels(99)", [](TWavelet1D& w) { return Inverse(w, 99); }, kTwoInverse),
    Transforms(
        "InverseLevels(INT_MAX)", [](TWavelet1D& w) { return Inverse(w, INT_MAX); }, kTwoInverse),
};

}  // namespace

TEST(BadInput, EveryHostileCallHasItsExactOutcomeAndChangesNothingElse) {
    for (const HostileCall& row : kHostileCalls) {
        SCOPED_TRACE(row.call);
        auto w = MakeFixture(row.order);
        const Snapshot before(*w);
        std::string error;
        double result = 0.0;
        try {
            result = row.run(*w);
        } catch (const EQTXWaveletError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, row.error);
        // GetElement outside the buffer reads +0.0; the other calls return nothing.
        EXPECT_TRUE(SameDoubles({result}, {0.0})) << "returned " << Hex(result);

        const Snapshot after(*w);
        EXPECT_TRUE(after.SameSettingsAndFilters(before));
        if (row.elements.empty()) {
            EXPECT_TRUE(after.data == before.data) << "elements now" << Show(Elements(*w));
        } else {
            EXPECT_TRUE(SameDoubles(Elements(*w), row.elements))
                << "elements" << Show(Elements(*w)) << "\nexpected" << Show(row.elements);
        }
    }
}

// Outside the enumerations a mode or family byte is stored as given; the step
// treats an unknown mode as wseWrap.
TEST(BadInput, ModeOutsideTheEnumerationStepsLikeWrap) {
    auto run = [](TWLSigExtMode mode, bool inverse) {
        TWavelet1D w;
        w.SetSize(8);
        w.SetOrder(3);
        for (int i = 1; i <= 8; ++i) w.SetElement(i, i * i - 7.25);
        w.SetSignalExtMode(mode);
        w.SetWaveletFamily(static_cast<TWaveletFamily>(200));
        EXPECT_EQ(w.SignalExtMode(), mode);
        EXPECT_EQ(w.WaveletFamily(), 200);
        w.SingleStep(inverse);
        return Snapshot(w).data;
    };
    for (int mode : {3, 128, 255}) {
        SCOPED_TRACE(mode);
        for (bool inverse : {false, true})
            EXPECT_TRUE(run(static_cast<TWLSigExtMode>(mode), inverse) == run(wseWrap, inverse));
    }
}

// ------------------------------------------------------- filter pairs

// The steps take 2 ... 102 taps, an even number, low-pass and high-pass of
// one length; anything else is refused with the rule, and no step touches
// its data. The longest and the shortest go through.
TEST(BadFilters, EveryStepRefusesWhatItCannotTakeAndTouchesNothing) {
    struct Case {
        const char* what;
        int lowTaps;
        int highTaps;
    };
    const Case refused[] = {
        {"104 taps", 104, 104},    {"103 taps", 103, 103}, {"101 taps", 101, 101},
        {"3 taps", 3, 3},          {"1 tap", 1, 1},        {"no taps", 0, 0},
        {"102 and 100", 102, 100}, {"2 and 4", 2, 4},
    };
    const std::string rule =
        "filters of 2 ... 102 taps, an even number, in matching pairs expected";
    constexpr int kLength = 256;
    const std::vector<Extended> original(kLength, 0.5L);
    const auto expectRefused = [&](const std::string& expected, const char* what, auto&& call) {
        try {
            call();
            ADD_FAILURE() << what << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), expected) << what;
        }
    };
    for (const Case& c : refused) {
        const std::vector<Extended> low = SyntheticFilters(c.lowTaps).low;
        const std::vector<Extended> high = SyntheticFilters(c.highTaps).high;
        std::vector<Extended> data = original;
        QTX::StepScratch scratch;
        for (const bool inverse : {false, true}) {
            expectRefused("TransformStepFast: " + rule, c.what, [&] {
                QTX::TransformStepFast(data.data(), kLength, low, high, wseWrap, inverse,
                                       {0, 1, 1});
            });
            expectRefused("TransformStepFast: " + rule, c.what, [&] {
                QTX::TransformLevelsFast(data.data(), kLength, 3, inverse, low, high, wseWrap,
                                         {0, 1, 1}, scratch);
            });
        }
        std::vector<Extended> a(200, 0.25L), d(200, 0.25L), back(kLength, 0.25L);
        expectRefused(rule, c.what, [&] { QTX::DwtAnalysis(data, low, high, dwmSymmetric, a, d); });
        expectRefused(rule, c.what,
                      [&] { QTX::DwtSynthesis(a, d, low, high, dwmSymmetric, back); });
        EXPECT_TRUE(Snapshot::Bytes(data) == Snapshot::Bytes(original)) << c.what;
        EXPECT_TRUE(Snapshot::Bytes(a) == Snapshot::Bytes(std::vector<Extended>(200, 0.25L)))
            << c.what;
        EXPECT_TRUE(Snapshot::Bytes(back) == Snapshot::Bytes(std::vector<Extended>(kLength, 0.25L)))
            << c.what;
    }
    for (const int taps : {2, 102}) {
        const SyntheticFilterPair f = SyntheticFilters(taps);
        std::vector<Extended> data = original;
        EXPECT_NO_THROW(QTX::TransformStepFast(data.data(), kLength, f.low, f.high, wseWrap, false))
            << taps << " taps";
    }
}

// ------------------------------------------------------- non-finite values

// A NaN reaches exactly the outputs whose taps meet it, and no others.
TEST(NonFinite, NaNSpreadsToTheOutputsItsTapsReach) {
    struct Case {
        bool inverse;
        int nanAt;                  // 1-based
        std::vector<int> nanAfter;  // 1-based
    };
    // Order 2, wrap: forward output j reads 0-based 2j-2 ... 2j+1, so element
    // 5 reaches approximations 3, 4 and details 11, 12. Inverse detail 10
    // (j = 1) writes 0-based 0 ... 3.
    const Case cases[] = {{false, 5, {3, 4, 11, 12}}, {true, 10, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverse ? "inverse" : "forward");
        TWavelet1D w;
        w.SetSize(16);
        w.SetOrder(2);
        for (int i = 1; i <= 16; ++i) w.SetElement(i, 1.0);
        w.SetElement(c.nanAt, std::nan(""));
        w.SingleStep(c.inverse);
        for (int i = 1; i <= 16; ++i) {
            const bool expectNaN =
                std::find(c.nanAfter.begin(), c.nanAfter.end(), i) != c.nanAfter.end();
            EXPECT_EQ(std::isnan(Wide(w.Data()[i - 1])), expectNaN)
                << i << ": " << Hex(w.Data()[i - 1]);
            EXPECT_EQ(std::isnan(w.GetElement(i)), expectNaN) << i;
            if (!expectNaN) {
                EXPECT_TRUE(std::isfinite(w.GetElement(i))) << i;
            }
        }
    }
}

// Haar on two elements: approximation h*a + h*b, detail h*a - h*b.
TEST(NonFinite, InfinitiesFollowIEEERules) {
    const double inf = HUGE_VAL, nan = std::nan("");
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        double a, b;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {inf, inf, {inf, nan}},  // inf - inf
        {inf, -inf, {nan, inf}},    {-inf, 1.0, {-inf, -inf}}, {nan, inf, {nan, nan}},
        {tiny, -tiny, {0.0, tiny}},  // exact cancellation gives +0; sqrt 2 * tiny rounds to tiny
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.a) + ", " + Hex(c.b));
        TWavelet1D w;
        w.SetSize(2);
        w.SetOrder(1);
        w.SetElement(1, c.a);
        w.SetElement(2, c.b);
        w.SingleStep(false);
        EXPECT_TRUE(SameDoubles(Elements(w), c.expected)) << Show(Elements(w));
    }
}

// Forward steps may leave the double range but not Extended's: the values
// read back as infinities of their sign, yet the inverse recovers them.
TEST(NonFinite, BeyondTheDoubleRangeReadsAsInfinityAndComesBack) {
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        TWavelet1D w;
        w.SetSize(8);
        w.SetOrder(1);
        for (int i = 1; i <= 8; ++i) w.SetElement(i, sign * DBL_MAX);
        w.TransformLevels(3, false);  // element 1 becomes sqrt 8 * DBL_MAX, the rest 0
        EXPECT_TRUE(std::isfinite(Wide(w.Data()[0]))) << Hex(w.Data()[0]);
        EXPECT_EQ(w.GetElement(1), sign * HUGE_VAL);
        for (int i = 2; i <= 8; ++i) EXPECT_EQ(w.GetElement(i), 0.0) << i;
        w.InverseLevels(3);
        EXPECT_TRUE(SameDoubles(Elements(w), std::vector<double>(8, sign * DBL_MAX)))
            << Show(Elements(w));
    }
}
