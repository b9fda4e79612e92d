// The committed Daubechies tables, checked in long double arithmetic (on
// x86-64 Extended's own; binary128, finer, where that is long double): known
// values, and for every order the identities that make the filter bank an
// orthonormal wavelet with N vanishing moments. That the file is exactly what
// tools/gen_daubechies prints is the CTest daubechies_tables_reproducible.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "QTX_daubechies.h"
#include "hex.h"
#include "wide_value.h"

namespace {

using QTX::DaubechiesTable;

// sqrt(2) correctly rounded to Extended (the bits after the 64th are 0101 1001...).
constexpr long double kSqrt2 = 0xb.504f333f9de6484p-3L;
// Unit roundoff u = 2^-64: every correctly rounded operation is within u of
// its exact result, relatively.
constexpr long double kUnitRoundoff = 0x1p-64L;

// Error bound of a sum formed left to right in long double from `terms` terms,
// each of which carries a relative error of at most `termUnits` times u
// (from the rounding of the table values and of the products): to first
// order (termUnits + terms - 1) u sum|terms|. One unit more covers the
// second-order terms and the rounding of a constant compared with.
long double SumTolerance(int terms, int termUnits, long double sumOfMagnitudes) {
    return (termUnits + terms) * kUnitRoundoff * sumOfMagnitudes;
}

TEST(DaubechiesTables, Sqrt2ConstantIsCorrectlyRounded) {
    // IEEE square root is correctly rounded, so this pins the constant the
    // sums below are compared with.
    // Within half an ulp, 2^-64 in [1, 2): on the x87 the two are equal.
    EXPECT_LT(std::fabs(kSqrt2 - std::sqrt(2.0L)), kUnitRoundoff)
        << Hex(kSqrt2) << " vs " << Hex(std::sqrt(2.0L));
}

TEST(DaubechiesTables, HaarIsOneOverSqrt2Exactly) {
    // Halving is exact, so kSqrt2 / 2 is 1/sqrt(2) correctly rounded.
    const auto haar = DaubechiesTable(1);
    ASSERT_EQ(haar.size(), 2u);
    for (const Extended& h : haar)
        EXPECT_EQ(Wide(h), kSqrt2 / 2) << Hex(h) << " vs " << Hex(kSqrt2 / 2);
}

// Published values, rounded to 20 significant digits.
struct KnownValue {
    int order;
    int k;
    long double value;
};

constexpr KnownValue kKnownValues[] = {
    {1, 0, 0.70710678118654752440L},        {1, 1, 0.70710678118654752440L},
    {2, 0, 0.48296291314453414337L},        {2, 1, 0.83651630373780790558L},
    {2, 2, 0.22414386804201338103L},        {2, 3, -0.12940952255126038117L},
    {3, 0, 0.33267055295008261600L},        {3, 1, 0.80689150931109257649L},
    {3, 2, 0.45987750211849157010L},        {3, 3, -0.13501102001025458870L},
    {3, 4, -0.085441273882026661693L},      {3, 5, 0.035226291885709536603L},
    {10, 0, 0.026670057900555553587L},      {10, 1, 0.18817680007769148902L},
    {10, 3, 0.68845903945360356574L},       {10, 18, 0.000093588670320069591334L},
    {10, 19, -0.000013264202894521244812L}, {20, 0, 0.00077995361366684632159L},
    {20, 1, 0.010549394624950398325L},      {20, 5, 0.61049323893859382016L},
    {20, 38, 4.0561270555518327661e-9L},    {20, 39, -2.9988364896193195664e-10L},
    {30, 0, 0.000023386161727314214715L},   {30, 1, 0.00046663795042855093367L},
    {30, 7, 0.55757223291283643041L},       {30, 58, 1.5439975708476200460e-13L},
    {30, 59, -7.7379426309544057087e-15L},
};

TEST(DaubechiesTables, MatchPublishedValues) {
    for (const KnownValue& known : kKnownValues) {
        const long double stored = Wide(DaubechiesTable(known.order)[known.k]);
        // The exact coefficient is within half a unit of the 20th digit of
        // the published value and within half an ulp of the stored one; the
        // literal is within half an ulp of the published value. The two
        // long double values are close, so their difference is exact.
        const long double magnitude = std::fabs(known.value);
        const long double halfDigit =
            0.5L * std::pow(10.0L, std::floor(std::log10(magnitude)) - 19);
        const long double ulp = std::ldexp(1.0L, std::ilogb(magnitude) - 63);
        EXPECT_LE(std::fabs(stored - known.value), halfDigit + ulp)
            << "N = " << known.order << ", h_" << known.k << ": stored " << Hex(stored)
            << ", published " << Hex(known.value);
    }
}

class DaubechiesOrder : public ::testing::TestWithParam<int> {
protected:
    int order() const { return GetParam(); }
    std::vector<long double> h() const {
        std::vector<long double> taps;
        for (const Extended& v : DaubechiesTable(GetParam())) taps.push_back(Wide(v));
        return taps;
    }
};

TEST_P(DaubechiesOrder, SumIsSqrt2) {
    long double sum = 0, magnitudes = 0;
    for (const long double v : h()) {
        sum += v;
        magnitudes += std::fabs(v);
    }
    const int taps = static_cast<int>(h().size());
    EXPECT_LE(std::fabs(sum - kSqrt2), SumTolerance(taps, 1, magnitudes))
        << "sum " << Hex(sum) << ", sqrt(2) " << Hex(kSqrt2);
}

// Energy (shift 0) is 1, and the filter is orthogonal to itself shifted by
// 2m for m = 1 ... N-1 (beyond that the shifted copies do not overlap).
TEST_P(DaubechiesOrder, OrthonormalUnderEvenShifts) {
    const auto taps = h();
    const int n = static_cast<int>(taps.size());
    for (int m = 0; m < order(); ++m) {
        long double dot = 0, magnitudes = 0;
        for (int k = 0; k + 2 * m < n; ++k) {
            const long double term = taps[k] * taps[k + 2 * m];
            dot += term;
            magnitudes += std::fabs(term);
        }
        const long double expected = m == 0 ? 1.0L : 0.0L;
        EXPECT_LE(std::fabs(dot - expected), SumTolerance(n - 2 * m, 3, magnitudes))
            << "shift " << 2 * m << ": " << Hex(dot);
    }
}

// sum (-1)^k k^p h_k vanishes for p = 0 ... N-1 and not for p = N: H(z) has
// a zero of order exactly N at z = -1. k^p is formed by p - 1 roundings.
TEST_P(DaubechiesOrder, ExactlyNVanishingMoments) {
    const auto taps = h();
    const int n = static_cast<int>(taps.size());
    for (int p = 0; p <= order(); ++p) {
        long double moment = 0, magnitudes = 0;
        for (int k = 0; k < n; ++k) {
            long double power = 1;
            for (int i = 0; i < p; ++i) power *= k;
            const long double term = power * taps[k];
            moment += (k % 2 == 0) ? term : -term;
            magnitudes += std::fabs(term);
        }
        const long double tolerance = SumTolerance(n, p + 1, magnitudes);
        if (p < order()) {
            EXPECT_LE(std::fabs(moment), tolerance) << "moment " << p << ": " << Hex(moment);
        } else {
            EXPECT_GT(std::fabs(moment), 100 * tolerance) << "moment " << p << ": " << Hex(moment);
        }
    }
}

// Minimum phase puts the energy at the start: of all filters with the same
// magnitude response it has the largest partial energies, so the first j
// taps carry more energy than the last j (its time reverse, the maximum-phase
// filter). This tells the table from its reverse for every order.
TEST_P(DaubechiesOrder, EnergyConcentratedAtStart) {
    if (order() == 1) GTEST_SKIP() << "the Haar filter is its own reverse";
    const auto taps = h();
    const int n = static_cast<int>(taps.size());
    long double head = 0, tail = 0;
    for (int j = 1; j <= order(); ++j) {
        head += taps[j - 1] * taps[j - 1];
        tail += taps[n - j] * taps[n - j];
        EXPECT_GT(head, tail) << "first and last " << j << " taps: " << Hex(head) << " vs "
                              << Hex(tail);
    }
}

TEST_P(DaubechiesOrder, SignsOfFirstAndLastTap) {
    const auto taps = h();
    EXPECT_GT(taps.front(), 0.0L) << Hex(taps.front());
    if (order() % 2 == 1) {
        EXPECT_GT(taps.back(), 0.0L) << Hex(taps.back());
    } else {
        EXPECT_LT(taps.back(), 0.0L) << Hex(taps.back());
    }
}

INSTANTIATE_TEST_SUITE_P(AllOrders, DaubechiesOrder,
                         ::testing::Range(QTX::kMinDaubechiesOrder, QTX::kMaxDaubechiesOrder + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "N" + std::to_string(info.param);
                         });

}  // namespace
