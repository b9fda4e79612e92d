// gen_symlets: writes engine/filters/QTX_symlet_tables.cpp, the Symlets of
// orders 2 ... 30 (symN has 2N taps) rounded to Extended.
//
//   gen_symlets [--report] [output-file]
//
// --report prints, for each order, the choice of zeros and how clear it was,
// on stderr. Exit status: 0 on success, 1 if any check failed (nothing is
// written), 2 on a usage or I/O error.
//
// Construction: the spectral factorisation of the Daubechies filters
// (daubechies_roots.h) with another choice of zeros. Of each pair r, 1/r the
// filter takes one, conjugates together; a group is a real zero or a
// conjugate pair, and signs e_g = +1 (the zeros inside the unit circle) or -1
// (outside) pick 2^G filters of the same magnitude response.
//
// The rule: take the filter whose phase departs least from a straight line
// in the mean square,
//   minimise  integral_0^pi (phi(w) - w phi(pi) / pi)^2 dw,
// phi the continuous phase of H(e^iw). (1 + e^-iw)^N and every zero moved
// outside add only linear phase, and what is left is a sine series, sum_g
// e_g sum_n a_gn sin(nw) with a_gn = sum_{s in g} Re(s^n) / n (s inside), so
// by Parseval the integral is (pi/2) sum_n (sum_g e_g a_gn)^2, a quadratic
// form in the signs that is computed here exactly to the working precision.
// It gives PyWavelets 1.1.1's zeros for every order it has, 2 ... 20; a
// filter and its reverse score alike (e and -e), so e_1 = +1 is fixed and
// the minimum must beat the next filter by a clear margin.
//
// Tap order: a filter and its reverse are both Symlets. PyWavelets' order
// follows no rule found, so for N <= 20 it comes from
// symlet_tap_order.inc (derived once from PyWavelets by
// derive_symlet_tap_order.py: whether the energy centre sum k h_k^2 lies
// before the middle); from N = 21 on the energy comes first, as in the
// minimum-phase Daubechies filters.
//
// Everything runs at 256 and at 384 bits; the two runs must choose the same
// zeros and print the same text.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "daubechies_roots.h"
#include "extended_rounding.h"
#include "filter_checks.h"
#include "generator_support.h"
#include "mp_complex.h"
#include "symlet_tap_order.inc"

namespace {

using namespace generators;

constexpr int kMinOrder = 2;
constexpr int kMaxOrder = 30;
constexpr int kLastTabulatedOrder = 20;  // PyWavelets' last Symlet
constexpr int kValueCount = kMaxOrder * (kMaxOrder + 1) - kMinOrder * (kMinOrder - 1);

static_assert(std::size(kPyWaveletsEnergyFirst) == kLastTabulatedOrder - kMinOrder + 1);

template <class R>
struct Choice {
    std::vector<R> h;
    std::vector<Complex<R>> zeros;  // the zeros of H(z) other than -1, as chosen
    std::string signs;              // e_g by group, in order of argument: '+' inside
    int groups = 0;
    double departure = 0;     // the least integral
    double margin = 0;        // (next - least) / least
    double energyOffset = 0;  // energy centre minus the middle, in taps
    bool reversed = false;    // the root product's order reversed
};

// Groups in order of the argument of the member in the upper half plane: a
// real zero alone, a pair as that member and its exact conjugate.
template <class R>
std::vector<std::vector<Complex<R>>> groupsOf(const std::vector<Complex<R>>& zeros,
                                              const R& tolerance, const std::string& tag,
                                              Checks& checks) {
    using std::abs;
    std::vector<Complex<R>> upper;
    int real = 0, lower = 0;
    for (const auto& z : zeros) {
        if (abs(z.im) <= tolerance * modulus(z)) {
            upper.push_back({z.re, R(0)});
            ++real;
        } else if (z.im > 0) {
            upper.push_back(z);
        } else {
            ++lower;
        }
    }
    checks.require(static_cast<int>(upper.size()) - real == lower,
                   tag + "zeros do not come in conjugate pairs");
    std::sort(upper.begin(), upper.end(), [](const Complex<R>& a, const Complex<R>& b) {
        return atan2(a.im, a.re) < atan2(b.im, b.re);
    });
    std::vector<std::vector<Complex<R>>> groups;
    for (const auto& z : upper) {
        if (z.im == 0)
            groups.push_back({z});
        else
            groups.push_back({z, conjugate(z)});
    }
    return groups;
}

template <class R>
Choice<R> chooseSymlet(int order, const std::vector<Complex<long double>>& start,
                       const R& tolerance, int bits, Checks& checks) {
    using std::abs;
    const std::string tag = orderTag(order);
    const std::vector<Complex<R>> inside =
        zerosInsideUnitCircle<R>(order, start, tolerance, bits, checks);
    const auto groups = groupsOf(inside, tolerance, tag, checks);
    const int g = static_cast<int>(groups.size());

    // a_gn up to the n where every |s|^n has fallen below the working precision.
    R largest = 0;
    for (const auto& z : inside) largest = std::max(largest, modulus(z));
    const int terms =
        order < 2 ? 0
                  : static_cast<int>(
                        std::ceil((bits + 16) / -std::log2(largest.template convert_to<double>())));
    std::vector<std::vector<R>> a(g, std::vector<R>(terms));
    for (int i = 0; i < g; ++i) {
        for (const auto& s : groups[i]) {
            Complex<R> power{R(1), R(0)};
            for (int n = 1; n <= terms; ++n) {
                power = power * s;
                a[i][n - 1] += power.re / n;
            }
        }
    }
    std::vector<std::vector<R>> gram(g, std::vector<R>(g));
    for (int i = 0; i < g; ++i)
        for (int j = 0; j < g; ++j)
            for (int n = 0; n < terms; ++n) gram[i][j] += a[i][n] * a[j][n];

    // Every sign vector with e_1 = +1.
    const R halfPi = boost::math::constants::half_pi<R>();
    unsigned bestMask = 0;
    R best = -1, next = -1;
    for (unsigned mask = 0; mask < (1u << (g - 1)); ++mask) {
        auto sign = [&](int i) { return i > 0 && ((mask >> (i - 1)) & 1) ? -1 : 1; };
        R value = 0;
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j) value += sign(i) * sign(j) * gram[i][j];
        value *= halfPi;
        if (best < 0 || value < best) {
            next = best;
            best = value;
            bestMask = mask;
        } else if (next < 0 || value < next) {
            next = value;
        }
    }

    Choice<R> c;
    c.groups = g;
    c.departure = best.template convert_to<double>();
    c.margin = next < 0 ? INFINITY : R((next - best) / best).template convert_to<double>();
    checks.require(c.margin > 1e-8, tag + "two choices of zeros depart from linear phase alike");
    for (int i = 0; i < g; ++i) {
        const bool outside = i > 0 && ((bestMask >> (i - 1)) & 1);
        c.signs += outside ? '-' : '+';
        for (const auto& s : groups[i]) c.zeros.push_back(outside ? Complex<R>{R(1), R(0)} / s : s);
    }
    c.h = filterOfZeros<R>(order, c.zeros, tolerance, checks);

    R energy = 0, moment = 0;
    for (int k = 0; k < static_cast<int>(c.h.size()); ++k) {
        energy += c.h[k] * c.h[k];
        moment += k * c.h[k] * c.h[k];
    }
    const R offset = moment / energy - R(2 * order - 1) / 2;
    checks.require(abs(offset) > 0.01, tag + "energy centre too near the middle to tell the order");
    const bool energyFirst =
        order <= kLastTabulatedOrder ? kPyWaveletsEnergyFirst[order - kMinOrder] : true;
    c.reversed = (offset < 0) != energyFirst;
    if (c.reversed) {
        std::reverse(c.h.begin(), c.h.end());
        for (auto& z : c.zeros) z = Complex<R>{R(1), R(0)} / z;
    }
    c.energyOffset = (c.reversed ? R(-offset) : offset).template convert_to<double>();
    return c;
}

template <class R>
void checkSymlet(int order, const Choice<R>& c, const R& tolerance, Checks& checks) {
    const std::string tag = orderTag(order);
    checks.require(static_cast<int>(c.h.size()) == 2 * order, tag + "wrong number of taps");
    if (static_cast<int>(c.h.size()) != 2 * order) return;
    checkOrthonormal(c.h, tolerance, tag, checks);
    checkWaveletMoments(c.h, order, tolerance, tag, checks);
    for (const auto& z : c.zeros) checkZero(c.h, z, tolerance, tag, checks);
}

struct Run {
    std::vector<Entry> entries;  // all kValueCount values, table after table
    std::vector<std::string> report;
    std::vector<std::string> signs;  // per order, to compare the precisions
    std::vector<Real<384>> exactValues;
};

template <unsigned Bits>
Run generate(const std::vector<std::vector<Complex<long double>>>& starts, Checks& checks) {
    using R = Real<Bits>;
    // As in gen_daubechies: two thirds of the working precision.
    const R tolerance = ldexp(R(1), -static_cast<int>(2 * Bits / 3));
    Run run;
    for (int order = kMinOrder; order <= kMaxOrder; ++order) {
        Checks local;
        const Choice<R> c = chooseSymlet<R>(order, starts[order], tolerance, Bits, local);
        checkSymlet<R>(order, c, tolerance, local);
        for (int k = 0; k < static_cast<int>(c.h.size()); ++k) {
            const std::string where = orderTag(order) + "h_" + std::to_string(k) + ": ";
            run.entries.push_back(roundAndCheck<R>(c.h[k], where, local));
            run.exactValues.push_back(Real<384>(c.h[k]));
        }
        int outside = 0;
        for (const auto& z : c.zeros) outside += modulus(z) > 1;
        char line[200];
        std::snprintf(line, sizeof line,
                      "sym%-2d  groups %2d  signs %-15s  zeros outside %2d of %2d  departure %.6e  "
                      "margin %.3e  %s  energy centre %+.4f",
                      order, c.groups, c.signs.c_str(), outside, order - 1, c.departure, c.margin,
                      c.reversed ? "reversed" : "as built", c.energyOffset);
        run.report.push_back(line);
        run.signs.push_back(c.signs);
        checks.take(local, Bits);
    }
    checks.require(static_cast<int>(run.entries.size()) == kValueCount, "wrong number of values");
    return run;
}

std::string tableFile(const Run& run) {
    std::ostringstream out;
    out << "// Generated by tools/gen_symlets. Do not edit by hand.\n"
           "//\n"
           "// The Symlets h_0 ... h_(2N-1) for N = 2 ... 30, normalised to sum sqrt(2):\n"
           "// the Daubechies factorisation with the zeros whose phase departs least from\n"
           "// linear (PyWavelets' zeros up to N = 20, in its tap order), found at 256 and\n"
           "// at 384 bits (the two must agree) and correctly rounded to Extended (to\n"
           "// nearest, ties to even). Each literal is the exact Extended value; its\n"
           "// comment gives the exact coefficient to 25 significant digits.\n"
           "//\n"
           "// To regenerate:  cmake --build <build-dir> --target regenerate-symlet-tables\n"
           "// The test symlet_tables_reproducible compares this file with the output of\n"
           "// the generator byte for byte.\n"
           "\n";
    printTable(out, "QTX_symlets.h", "const Extended SymletCoefficients[kSymletValueCount]", "N",
               kMinOrder, kMaxOrder, 2, run.entries);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, "gen_symlets", arguments)) return 2;

    std::vector<std::vector<Complex<long double>>> starts(kMaxOrder + 1);
    for (int order = kMinOrder; order <= kMaxOrder; ++order) starts[order] = startingRoots(order);

    Checks checks;
    checkRoundingCases<Real<256>>(checks);
    const Run low = generate<256>(starts, checks);
    const Run high = generate<384>(starts, checks);

    const std::string text = tableFile(low);
    checks.require(low.signs == high.signs, "256 and 384 bits choose different zeros");
    checks.require(text == tableFile(high), "256 and 384 bits give different tables");

    if (arguments.report) {
        for (const auto& line : low.report) std::fprintf(stderr, "%s\n", line.c_str());
        double worst = 0;
        for (std::size_t i = 0; i < low.exactValues.size() && i < high.exactValues.size(); ++i) {
            const Real<384>& a = low.exactValues[i];
            const Real<384>& b = high.exactValues[i];
            worst = std::max(worst, Real<384>(abs((a - b) / b)).convert_to<double>());
        }
        std::fprintf(stderr, "largest relative difference between 256 and 384 bits: %.3g\n", worst);
    }
    return finish("gen_symlets", checks, text, arguments.outputPath);
}
