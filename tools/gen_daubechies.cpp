// gen_daubechies: writes engine/filters/QTX_daubechies_tables.cpp, the minimum-phase
// orthonormal Daubechies scaling filters of orders 1 ... 30 rounded to Extended.
//
//   gen_daubechies [--report] [output-file]
//
// Without an output file the table goes to stdout. --report adds a summary of
// the checks (largest zero moduli, agreement between the two precisions) on
// stderr. Exit status: 0 on success, 1 if any check failed (nothing is
// written), 2 on a usage or I/O error.
//
// Construction, for each order N (spectral factorisation):
//   P_N(y) = sum_{j<N} C(N-1+j, j) y^j, with roots y_1 ... y_(N-1);
//   r_m    = the root of z^2 - 2(1 - 2 y_m) z + 1 = 0 inside the unit circle;
//   Q(w)   = (1 + w)^N prod_m (1 - r_m w) = sum_k c_k w^k;
//   h_k    = sqrt(2) c_k / sum_j c_j.
// The roots of P_N are badly conditioned (double precision leaves errors of
// about 1e-6 at N = 30), so everything runs in binary floating point of 256
// bits, and again independently at 384 bits; the two runs must produce the
// same text, which shows that no value sits so close to a rounding boundary
// that the working precision could tip it. Rounding to Extended is done here
// on the integer significand, not by a library conversion.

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

namespace {

using namespace generators;

constexpr int kMaxOrder = 30;
constexpr int kValueCount = kMaxOrder * (kMaxOrder + 1);

template <class R>
struct Filter {
    std::vector<R> h;
    std::vector<Complex<R>> zeros;  // the r_m: the zeros of H(z) other than -1
    R largestZeroModulus = 0;
};

template <class R>
Filter<R> buildFilter(int order, const std::vector<Complex<long double>>& start, const R& tolerance,
                      int bits, Checks& checks) {
    Filter<R> f;
    f.zeros = zerosInsideUnitCircle<R>(order, start, tolerance, bits, checks);
    f.h = filterOfZeros<R>(order, f.zeros, tolerance, checks);
    for (const auto& r : f.zeros) f.largestZeroModulus = std::max(f.largestZeroModulus, modulus(r));
    return f;
}

template <class R>
void checkFilter(int order, const Filter<R>& f, const R& tolerance, Checks& checks) {
    const std::string tag = orderTag(order);
    const std::vector<R>& h = f.h;
    const int taps = 2 * order;
    checks.require(static_cast<int>(h.size()) == taps, tag + "wrong number of taps");
    if (static_cast<int>(h.size()) != taps) return;
    checkOrthonormal(h, tolerance, tag, checks);
    checkWaveletMoments(h, order, tolerance, tag, checks);

    // Minimum phase: each r_m lies inside the unit circle and is a zero of
    // z^(2N-1) H(z) = sum h_k z^(2N-1-k), so the filter itself, not only the
    // construction, has them.
    for (const auto& r : f.zeros) {
        checks.require(modulus(r) < 1, tag + "a zero lies outside the unit circle");
        checkZero(h, r, tolerance, tag, checks);
    }

    checks.require(h.front() > 0, tag + "h_0 is not positive");
    checks.require((h.back() > 0) == (order % 2 == 1), tag + "h_(2N-1) has the wrong sign");
}

struct Run {
    std::vector<Entry> entries;          // all kValueCount values, table after table
    std::vector<double> largestModulus;  // per order, index N
    std::vector<Real<384>> exactValues;  // widened exactly, to compare the precisions
};

template <unsigned Bits>
Run generate(const std::vector<std::vector<Complex<long double>>>& starts, Checks& checks) {
    using R = Real<Bits>;
    // Two thirds of the working precision: at 256 bits about 1e-51, which
    // leaves some 85 bits for the ill-conditioning of the roots.
    const R tolerance = ldexp(R(1), -static_cast<int>(2 * Bits / 3));
    Run run;
    run.largestModulus.assign(kMaxOrder + 1, 0.0);
    for (int order = 1; order <= kMaxOrder; ++order) {
        Checks local;
        const Filter<R> f = buildFilter<R>(order, starts[order], tolerance, Bits, local);
        checkFilter<R>(order, f, tolerance, local);
        run.largestModulus[order] = f.largestZeroModulus.template convert_to<double>();
        for (int k = 0; k < static_cast<int>(f.h.size()); ++k) {
            const std::string where = orderTag(order) + "h_" + std::to_string(k) + ": ";
            run.entries.push_back(roundAndCheck<R>(f.h[k], where, local));
            run.exactValues.push_back(Real<384>(f.h[k]));
        }
        checks.take(local, Bits);
    }

    // The largest zero modulus is 2 - sqrt(3) = 0.268 for N = 2 and grows
    // with N to 0.695 for N = 30.
    checks.require(std::abs(run.largestModulus[2] - 0.268) < 5e-4,
                   "largest zero modulus for N = 2 is " + std::to_string(run.largestModulus[2]));
    checks.require(std::abs(run.largestModulus[30] - 0.695) < 5e-4,
                   "largest zero modulus for N = 30 is " + std::to_string(run.largestModulus[30]));
    for (int order = 3; order <= kMaxOrder; ++order) {
        checks.require(run.largestModulus[order] > run.largestModulus[order - 1],
                       orderTag(order) + "largest zero modulus does not grow");
    }
    checks.require(static_cast<int>(run.entries.size()) == kValueCount, "wrong number of values");
    return run;
}

// ---------------------------------------------------------------------------
// The table file.

std::string tableFile(const Run& run) {
    std::ostringstream out;
    out << "// Generated by tools/gen_daubechies. Do not edit by hand.\n"
           "//\n"
           "// The minimum-phase orthonormal Daubechies scaling filters h_0 ... h_(2N-1)\n"
           "// for N = 1 ... 30, normalised to sum sqrt(2): found by spectral factorisation\n"
           "// of the Daubechies polynomial at 256 and at 384 bits (the two must agree) and\n"
           "// correctly rounded to Extended (to nearest, ties to even). Each literal is\n"
           "// the exact Extended value; its comment gives the exact coefficient to 25\n"
           "// significant digits.\n"
           "//\n"
           "// To regenerate:  cmake --build <build-dir> --target regenerate-daubechies-tables\n"
           "// The test daubechies_tables_reproducible compares this file with the output\n"
           "// of the generator byte for byte.\n"
           "\n";
    printTable(out, "QTX_daubechies.h",
               "const Extended DaubechiesCoefficients[kDaubechiesValueCount]", "N", 1, kMaxOrder, 2,
               run.entries);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, "gen_daubechies", arguments)) return 2;

    std::vector<std::vector<Complex<long double>>> starts(kMaxOrder + 1);
    for (int order = 1; order <= kMaxOrder; ++order) starts[order] = startingRoots(order);

    Checks checks;
    checkRoundingCases<Real<256>>(checks);
    const Run low = generate<256>(starts, checks);
    const Run high = generate<384>(starts, checks);

    const std::string text = tableFile(low);
    checks.require(text == tableFile(high), "256 and 384 bits give different tables");
    int disagreeing = 0;
    for (std::size_t i = 0; i < low.entries.size() && i < high.entries.size(); ++i) {
        if (!(low.entries[i].rounded == high.entries[i].rounded)) ++disagreeing;
    }
    checks.require(disagreeing == 0,
                   std::to_string(disagreeing) + " values round differently at 256 and 384 bits");

    if (arguments.report) {
        double worst = 0;
        for (std::size_t i = 0; i < low.exactValues.size() && i < high.exactValues.size(); ++i) {
            const Real<384>& a = low.exactValues[i];
            const Real<384>& b = high.exactValues[i];
            worst = std::max(worst, Real<384>(abs((a - b) / b)).convert_to<double>());
        }
        std::fprintf(stderr, "largest zero modulus: N = 2: %.6f, N = 30: %.6f\n",
                     low.largestModulus[2], low.largestModulus[30]);
        std::fprintf(stderr, "values rounding differently at 256 and 384 bits: %d of %d\n",
                     disagreeing, kValueCount);
        std::fprintf(stderr, "largest relative difference between 256 and 384 bits: %.3g\n", worst);
    }
    return finish("gen_daubechies", checks, text, arguments.outputPath);
}
