// The step over any length in PyWavelets' modes (QTX_dwt_step.h): its
// lengths, its bits against the component's own step where the two meet and
// against the plain tap loop in every mode up to the longest filters, the
// way back in every mode, and its refusals. Its values against
// PyWavelets itself are the Python package's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_exact_arithmetic.h"
#include "QTX_plain_step.h"
#include "QTX_step_kernel.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "hex.h"
#include "synthetic_filters.h"
#include "wide_value.h"

namespace {

bool SameValueBits(const Extended& a, const Extended& b) { return std::memcmp(&a, &b, 10) == 0; }

constexpr TDWTMode kModes[] = {dwmZero,     dwmConstant,      dwmSymmetric,
                               dwmPeriodic, dwmSmooth,        dwmPeriodization,
                               dwmReflect,  dwmAntisymmetric, dwmAntireflect};

std::vector<Extended> RandomSignal(std::mt19937_64& rng, int length) {
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Extended> x(static_cast<std::size_t>(length));
    for (Extended& v : x) v = Narrowed(value(rng));
    return x;
}

TEST(DwtStep, CoefficientCountsAndLengthsArePyWaveletsOwn) {
    struct Case {
        int length, taps;
        TDWTMode mode;
        int coefficients, back;
    };
    // pywt.dwt_coeff_len and len(pywt.idwt(...)) for these.
    const Case cases[] = {
        {1, 2, dwmSymmetric, 1, 2},         {1, 8, dwmSymmetric, 4, 2},
        {10, 8, dwmSymmetric, 8, 10},       {11, 8, dwmZero, 9, 12},
        {100, 40, dwmAntireflect, 69, 100}, {7, 4, dwmPeriodization, 4, 8},
        {8, 60, dwmPeriodization, 4, 8},    {1000, 60, dwmPeriodic, 529, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QTX::DwtCoefficientCount(c.length, c.taps, c.mode), c.coefficients) << c.length;
        EXPECT_EQ(QTX::IdwtLength(c.coefficients, c.taps, c.mode), c.back) << c.length;
    }
}

// Periodization is the component's wrapped step over the signal turned by
// N - 1 places: the same taps in the same order, so the same bits.
TEST(DwtStep, PeriodizationGivesTheComponentsWrappedBits) {
    std::mt19937_64 rng(11);
    for (const int order : {1, 2, 10, 30}) {
        for (const int length : {8, 64, 1024}) {
            const std::vector<Extended> x = RandomSignal(rng, length);
            TWavelet1D wavelet;
            wavelet.SetSize(length);
            wavelet.SetOrder(order);
            wavelet.SetSignalExtMode(wseWrap);
            for (int i = 0; i < length; ++i)
                wavelet.SetElement(
                    i + 1,
                    static_cast<double>(x[static_cast<std::size_t>((i + order - 1) % length)]));
            wavelet.SingleStep(false);
            std::vector<Extended> a(static_cast<std::size_t>(length / 2)), d(a.size());
            QTX::DwtAnalysis(x, wavelet.LowPass(), wavelet.HighPass(), dwmPeriodization, a, d);
            for (int o = 0; o < length / 2; ++o) {
                ASSERT_TRUE(SameValueBits(a[static_cast<std::size_t>(o)],
                                          wavelet.Data()[static_cast<std::size_t>(o)]))
                    << "order " << order << " length " << length << " approximation " << o;
                ASSERT_TRUE(SameValueBits(d[static_cast<std::size_t>(o)],
                                          wavelet.Data()[static_cast<std::size_t>(length / 2 + o)]))
                    << "order " << order << " length " << length << " detail " << o;
            }
        }
    }
}

// The analysis as the plain loop's output pairs over the extended signal:
// coefficient o is pair o + F/2 - 1 of the plain step, whose taps then start
// at slot 2o and never reach before the start.
void PlainAnalysis(std::span<const Extended> signal, std::span<const Extended> low,
                   std::span<const Extended> high, TDWTMode mode, std::vector<Extended>& a,
                   std::vector<Extended>& d) {
    const int taps = static_cast<int>(low.size());
    const int count = QTX::DwtCoefficientCount(static_cast<int>(signal.size()), taps, mode);
    const int before = mode == dwmPeriodization ? taps / 2 - 1 : taps - 2;
    std::vector<Extended> extended(static_cast<std::size_t>(2 * count + taps - 2));
    QTX::DwtExtend(signal, mode, before, extended);
    a.assign(static_cast<std::size_t>(count), 0.0L);
    d = a;
    const QTX::ExactArithmetic exact;
    const auto sample = [&extended](int e) {
        return QTX::LoadValue(extended[static_cast<std::size_t>(e)]);
    };
    for (int o = 0; o < count; ++o)
        QTX::PlainForwardPair(sample, static_cast<int>(extended.size()), low, high, wseZeroPad,
                              o + taps / 2 - 1, a[static_cast<std::size_t>(o)],
                              d[static_cast<std::size_t>(o)]);
}

// The synthesis as the plain loop's inverse: T[e] += lo[k] a[j], then
// hi[k] d[j], for ascending j and k, e = 2j + k + 2 - F, keeping the outputs
// 0 ... length-1; in dwmPeriodization the coefficients go round the period
// and output e lands at e + N - 1.
std::vector<Extended> PlainSynthesis(std::span<const Extended> a, std::span<const Extended> d,
                                     std::span<const Extended> low, std::span<const Extended> high,
                                     TDWTMode mode) {
    const int count = static_cast<int>(a.size());
    const int taps = static_cast<int>(low.size());
    const int length = QTX::IdwtLength(count, taps, mode);
    const bool periodized = mode == dwmPeriodization;
    const int pairs = periodized ? count + taps / 2 - 1 : count;
    std::vector<Extended> t(static_cast<std::size_t>(length), 0.0L);
    const QTX::ExactArithmetic exact;
    for (int j = 0; j < pairs; ++j) {
        for (int k = 0; k < taps; ++k) {
            const int e = 2 * j + k + 2 - taps;
            if (e < 0 || e >= length) continue;
            Extended& out = t[static_cast<std::size_t>(e)];
            QTX::ExtendedValue sum = QTX::LoadValue(out);
            QTX::AddProduct(sum, QTX::LoadValue(low[static_cast<std::size_t>(k)]),
                            QTX::LoadValue(a[static_cast<std::size_t>(j % count)]));
            QTX::AddProduct(sum, QTX::LoadValue(high[static_cast<std::size_t>(k)]),
                            QTX::LoadValue(d[static_cast<std::size_t>(j % count)]));
            QTX::StoreValue(out, sum);
        }
    }
    if (!periodized) return t;
    std::vector<Extended> turned(t.size());
    for (int e = 0; e < length; ++e)
        turned[static_cast<std::size_t>((e + taps / 2 - 1) % length)] =
            t[static_cast<std::size_t>(e)];
    return turned;
}

// Every mode with filters from 2 to 102 taps, the signal shorter than the
// filter (its extension going round it several times), about as long and
// longer: the kernel's bits are the plain loop's. And the extension does not
// depend on how far it is asked to reach: the longest pad begins with the
// shorter one's samples.
TEST(DwtStep, EveryModeGivesThePlainLoopsBitsUpToTheLongestFilters) {
    std::mt19937_64 rng(12);
    std::vector<SyntheticFilterPair> filters;
    for (const int order : {1, 3, 30}) {
        TWavelet1D w;
        w.SetOrder(order);
        filters.push_back(
            {{w.LowPass().begin(), w.LowPass().end()}, {w.HighPass().begin(), w.HighPass().end()}});
    }
    for (const int taps : kSyntheticTapCounts) filters.push_back(SyntheticFilters(taps));
    for (const SyntheticFilterPair& f : filters) {
        const int taps = static_cast<int>(f.low.size());
        for (const TDWTMode mode : kModes) {
            const int shortest = mode == dwmReflect || mode == dwmAntireflect ? 2 : 1;
            for (const int length :
                 {1, 2, 3, 7, taps / 2 + 1, taps - 1, taps, taps + 1, 2 * taps + 5, 300}) {
                if (length < shortest) continue;
                const std::string name = std::to_string(taps) + " taps, mode " +
                                         QTX::MemberName(mode) + ", length " +
                                         std::to_string(length);
                const std::vector<Extended> x = RandomSignal(rng, length);
                const int count = QTX::DwtCoefficientCount(length, taps, mode);
                std::vector<Extended> a(static_cast<std::size_t>(count)), d(a.size());
                QTX::DwtAnalysis(x, f.low, f.high, mode, a, d);
                std::vector<Extended> plainA, plainD;
                PlainAnalysis(x, f.low, f.high, mode, plainA, plainD);
                ASSERT_TRUE(SameBits(plainA, a)) << name << ", approximations";
                ASSERT_TRUE(SameBits(plainD, d)) << name << ", details";

                std::vector<Extended> back(
                    static_cast<std::size_t>(QTX::IdwtLength(count, taps, mode)));
                QTX::DwtSynthesis(a, d, f.low, f.high, mode, back);
                ASSERT_TRUE(SameBits(PlainSynthesis(a, d, f.low, f.high, mode), back))
                    << name << ", synthesis";

                if (mode == dwmPeriodization) continue;
                constexpr int kShortPad = 3;
                const int longPad = QTX::kMaxTaps;
                std::vector<Extended> shortPad(static_cast<std::size_t>(length + 2 * kShortPad));
                std::vector<Extended> longPadded(static_cast<std::size_t>(length + 2 * longPad));
                QTX::DwtExtend(x, mode, kShortPad, shortPad);
                QTX::DwtExtend(x, mode, longPad, longPadded);
                for (int t = 0; t < static_cast<int>(shortPad.size()); ++t)
                    ASSERT_TRUE(SameValueBits(
                        shortPad[static_cast<std::size_t>(t)],
                        longPadded[static_cast<std::size_t>(t + longPad - kShortPad)]))
                        << name << ", extended sample " << t - kShortPad;
            }
        }
    }
}

// Analysis then synthesis gives the signal back within a few units of the
// last place, in every mode and at every length, the short ones whose
// extension reaches round the signal several times among them.
TEST(DwtStep, SynthesisUndoesAnalysisInEveryModeAtEveryLength) {
    std::mt19937_64 rng(5);
    for (const int order : {1, 2, 5, 17}) {
        TWavelet1D wavelet;
        wavelet.SetOrder(order);
        const int taps = 2 * order;
        for (const TDWTMode mode : kModes) {
            const int shortest = mode == dwmReflect || mode == dwmAntireflect ? 2 : 1;
            for (int length = shortest; length <= 70; ++length) {
                const std::vector<Extended> x = RandomSignal(rng, length);
                const int count = QTX::DwtCoefficientCount(length, taps, mode);
                std::vector<Extended> a(static_cast<std::size_t>(count)), d(a.size());
                QTX::DwtAnalysis(x, wavelet.LowPass(), wavelet.HighPass(), mode, a, d);
                std::vector<Extended> back(
                    static_cast<std::size_t>(QTX::IdwtLength(count, taps, mode)));
                ASSERT_GE(back.size(), x.size());
                QTX::DwtSynthesis(a, d, wavelet.LowPass(), wavelet.HighPass(), mode, back);
                for (int i = 0; i < length; ++i) {
                    const auto error = std::fabs(Wide(back[static_cast<std::size_t>(i)]) -
                                                 Wide(x[static_cast<std::size_t>(i)]));
                    ASSERT_LT(error, 1e-17L)
                        << "order " << order << " mode " << QTX::MemberName(mode) << " length "
                        << length << " sample " << i;
                }
            }
        }
    }
}

// The extension the analysis reads, for x = 1 2 3 4 and two samples each side.
TEST(DwtStep, ExtendsAsEachModeSays) {
    struct Case {
        TDWTMode mode;
        double expected[8];
    };
    const Case cases[] = {
        {dwmZero, {0, 0, 1, 2, 3, 4, 0, 0}},
        {dwmConstant, {1, 1, 1, 2, 3, 4, 4, 4}},
        {dwmSymmetric, {2, 1, 1, 2, 3, 4, 4, 3}},
        {dwmPeriodic, {3, 4, 1, 2, 3, 4, 1, 2}},
        {dwmSmooth, {-1, 0, 1, 2, 3, 4, 5, 6}},
        {dwmReflect, {3, 2, 1, 2, 3, 4, 3, 2}},
        {dwmAntisymmetric, {-2, -1, 1, 2, 3, 4, -4, -3}},
        {dwmAntireflect, {-1, 0, 1, 2, 3, 4, 5, 6}},
    };
    const std::vector<Extended> x{Narrowed(1.0L), Narrowed(2.0L), Narrowed(3.0L), Narrowed(4.0L)};
    for (const Case& c : cases) {
        std::vector<Extended> extended(8);
        QTX::DwtExtend(x, c.mode, 2, extended);
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(Wide(extended[static_cast<std::size_t>(t)]), c.expected[t])
                << QTX::MemberName(c.mode) << " slot " << t;
    }
}

// A step's outputs shared out in ranges, cut anywhere (odd places, a range
// of one, an empty one), give the whole step's bits and touch nothing
// outside their range, in every mode, periodization's turned outputs and
// the short signals whose extension goes round several times among them.
// One scratch serves every range, grown and shrunk; one signal holds a
// value no double pair holds, beside the edge that the modes mirror.
TEST(DwtStep, RangesOfOutputsGiveTheWholeStepsBits) {
    std::mt19937_64 rng(23);
    const Extended sentinel = Narrowed(7.0L);
    QTX::DwtScratch scratch;
    const auto cuts = [&rng](int total) {
        std::vector<int> at{0, total};
        const int inner = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int i = 0; i < inner; ++i)
            at.push_back(std::uniform_int_distribution<int>(0, total)(rng));
        std::sort(at.begin(), at.end());
        return at;
    };
    // Each range into outputs that hold only the sentinel before.
    const auto check = [&](const std::vector<Extended>& whole, const std::vector<int>& at,
                           const auto& computeRange, const std::string& what) {
        for (std::size_t i = 0; i + 1 < at.size(); ++i) {
            std::vector<Extended> part(whole.size(), sentinel);
            computeRange(part, at[i], at[i + 1]);
            std::vector<Extended> want(whole.size(), sentinel);
            std::copy(whole.begin() + at[i], whole.begin() + at[i + 1], want.begin() + at[i]);
            ASSERT_TRUE(SameBits(std::span<const Extended>(want), part))
                << what << ", range " << at[i] << " ... " << at[i + 1];
        }
    };
    for (const int order : {1, 2, 3, 4, 17, 30}) {
        TWavelet1D wavelet;
        wavelet.SetOrder(order);
        const int taps = 2 * order;
        const auto lo = wavelet.LowPass();
        const auto hi = wavelet.HighPass();
        for (const TDWTMode mode : kModes) {
            for (const int length : {2, 3, 5, 8, 17, 63, 130, 301}) {
                std::vector<Extended> x = RandomSignal(rng, length);
                if (length == 17) x[1] = Narrowed(0x1p2000L);
                const std::string where = "order " + std::to_string(order) + " mode " +
                                          QTX::MemberName(mode) + " length " +
                                          std::to_string(length);
                const int count = QTX::DwtCoefficientCount(length, taps, mode);
                std::vector<Extended> a(static_cast<std::size_t>(count)), d(a.size());
                QTX::DwtAnalysis(x, lo, hi, mode, a, d);
                const std::vector<int> at = cuts(count);
                check(
                    a, at,
                    [&](std::vector<Extended>& part, int first, int last) {
                        std::vector<Extended> other(a.size());
                        QTX::DwtAnalysis(x, lo, hi, mode, part, other, first, last, scratch);
                    },
                    where + " approximations");
                check(
                    d, at,
                    [&](std::vector<Extended>& part, int first, int last) {
                        std::vector<Extended> other(a.size());
                        QTX::DwtAnalysis(x, lo, hi, mode, other, part, first, last, scratch);
                    },
                    where + " details");

                std::vector<Extended> y(
                    static_cast<std::size_t>(QTX::IdwtLength(count, taps, mode)));
                QTX::DwtSynthesis(a, d, lo, hi, mode, y);
                check(
                    y, cuts(static_cast<int>(y.size())),
                    [&](std::vector<Extended>& part, int first, int last) {
                        QTX::DwtSynthesis(a, d, lo, hi, mode, part, first, last, scratch);
                    },
                    where + " synthesis");
            }
        }
    }
    TWavelet1D wavelet;
    std::vector<Extended> a(4), d(4);
    const std::vector<Extended> x = RandomSignal(rng, 8);
    EXPECT_THROW(QTX::DwtAnalysis(x, wavelet.LowPass(), wavelet.HighPass(), dwmPeriodization, a, d,
                                  3, 5, scratch),
                 std::invalid_argument);
}

TEST(DwtStep, RefusesWhatItCannotComputeAndTouchesNothing) {
    TWavelet1D wavelet;
    wavelet.SetOrder(2);
    const std::vector<Extended> one{Narrowed(1.0L)};
    std::vector<Extended> a(2, Narrowed(7.0L)), d(2, Narrowed(7.0L));
    for (const TDWTMode mode : {dwmReflect, dwmAntireflect})
        EXPECT_THROW(QTX::DwtAnalysis(one, wavelet.LowPass(), wavelet.HighPass(), mode, a, d),
                     std::invalid_argument);
    EXPECT_THROW(QTX::DwtAnalysis({}, wavelet.LowPass(), wavelet.HighPass(), dwmSymmetric, a, d),
                 std::invalid_argument);
    std::vector<Extended> wrongSize(3);
    EXPECT_THROW(
        QTX::DwtAnalysis(one, wavelet.LowPass(), wavelet.HighPass(), dwmSymmetric, wrongSize, d),
        std::invalid_argument);
    EXPECT_THROW(QTX::DwtAnalysis(one, wavelet.LowPass().first(3), wavelet.HighPass().first(3),
                                  dwmSymmetric, a, d),
                 std::invalid_argument);
    EXPECT_THROW(QTX::DwtSynthesis(a, wrongSize, wavelet.LowPass(), wavelet.HighPass(),
                                   dwmSymmetric, wrongSize),
                 std::invalid_argument);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](Extended v) { return Wide(v) == 7.0L; }));
}

}  // namespace
