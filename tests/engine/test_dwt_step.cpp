// The step over any length in PyWavelets' modes (QTX_dwt_step.h): its
// lengths, its bits against the component's own step where the two meet,
// the way back in every mode, and its refusals. Its values against
// PyWavelets itself are the Python package's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "hex.h"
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
