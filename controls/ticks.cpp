#include "ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "decimaltext.h"

namespace controls {

namespace {

// A tick position as an exact decimal: Index * Mantissa * 10^Exponent.
// Working from integers keeps the labels free of binary rounding
// (0.1 * 3 would print as 0.30000000000000004).
struct TDecimalStep {
    int Mantissa;  // 1, 2 or 5
    int Exponent;
};

// Beyond this the decimal tricks below no longer hold exactly (10^22 is the
// largest power of ten a double holds exactly); such scales fall back to %g.
constexpr int kMaxExactExponent = 22;

// Keeps tick indices well inside 64 bits and the tick count bounded when the
// range is tiny compared with its distance from zero.
constexpr long double kMaxIndex = 1e15L;

constexpr int kMaxMinTicks = 1000;

// A tick this close to an end of the range (in steps) still counts as inside,
// so that 0 .. 1 keeps its tick at 1 though 1 / 0.2 is not exactly 5 in binary.
constexpr long double kEdgeTolerance = 1e-9L;

long double StepValue(TDecimalStep step) {
    return step.Mantissa * std::pow(10.0L, static_cast<long double>(step.Exponent));
}

// n * 10^exponent as the double nearest to the decimal, when both factors are
// exact doubles: then the one multiplication or division rounds correctly.
double DecimalToDouble(long long n, int exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    const double mantissa = static_cast<double>(n);
    return exponent >= 0 ? mantissa * power : mantissa / power;
}

QString DecimalLabel(long long n, int exponent, int decPlaces) {
    const bool exact = std::abs(exponent) <= kMaxExactExponent;
    if (!exact) return QString::number(DecimalToDouble(n, exponent), 'g', 6);

    if (decPlaces >= 0) return FixedDecimals(DecimalToDouble(n, exponent), decPlaces);

    QString digits = QString::number(std::llabs(n));
    if (n == 0) return QStringLiteral("0");
    if (exponent >= 0) {
        digits.append(QString(exponent, u'0'));
    } else {
        const int decimals = -exponent;
        if (digits.size() <= decimals) digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
        digits.insert(digits.size() - decimals, u'.');
        while (digits.endsWith(u'0')) digits.chop(1);
        if (digits.endsWith(u'.')) digits.chop(1);
    }
    if (n < 0) digits.prepend(u'-');
    return digits;
}

struct TIndexSpan {
    long long First;
    long long Last;
    long long Count() const { return Last < First ? 0 : Last - First + 1; }
};

// Indices k with k * step inside the range; nothing when they would not fit
// comfortably in 64 bits.
std::optional<TIndexSpan> IndicesInside(TRange range, long double step) {
    const long double first = std::ceil(range.Low / step - kEdgeTolerance);
    const long double last = std::floor(range.High / step + kEdgeTolerance);
    if (std::fabs(first) > kMaxIndex || std::fabs(last) > kMaxIndex) return std::nullopt;
    return TIndexSpan{static_cast<long long>(first), static_cast<long long>(last)};
}

}  // namespace

TTickSet ChooseTicks(TRange range, int minTicks, int decPlaces) {
    if (!range.IsValid()) return {};
    minTicks = std::clamp(minTicks, 1, kMaxMinTicks);

    // Start with a step above the span, where at most one tick fits, and
    // shrink through 5, 2, 1 times each power of ten until enough ticks fit.
    const long double span = static_cast<long double>(range.High) - range.Low;
    const int topExponent = static_cast<int>(std::floor(std::log10(span))) + 1;
    constexpr std::array<int, 3> kMantissas{5, 2, 1};

    for (int exponent = topExponent; exponent >= topExponent - 8; --exponent) {
        for (int mantissa : kMantissas) {
            const TDecimalStep step{mantissa, exponent};
            const std::optional<TIndexSpan> major = IndicesInside(range, StepValue(step));
            if (!major) return {};
            if (major->Count() < minTicks) continue;

            TTickSet ticks;
            for (long long k = major->First; k <= major->Last; ++k) {
                const long long n = k * mantissa;
                ticks.Major.push_back(
                    {DecimalToDouble(n, exponent), DecimalLabel(n, exponent, decPlaces)});
            }

            // Short ticks: a step of 1 or 5 in five parts (units of 2 or 1 one
            // decade down / at the same decade), a step of 2 in four (units of 5).
            const int parts = mantissa == 2 ? 4 : 5;
            const TDecimalStep unit = mantissa == 1   ? TDecimalStep{2, exponent - 1}
                                      : mantissa == 2 ? TDecimalStep{5, exponent - 1}
                                                      : TDecimalStep{1, exponent};
            const std::optional<TIndexSpan> minor = IndicesInside(range, StepValue(unit));
            if (minor) {
                for (long long j = minor->First; j <= minor->Last; ++j) {
                    if (j % parts == 0) continue;
                    ticks.Minor.push_back(DecimalToDouble(j * unit.Mantissa, unit.Exponent));
                }
            }
            return ticks;
        }
    }
    return {};
}

}  // namespace controls
