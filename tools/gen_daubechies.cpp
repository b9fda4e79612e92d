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
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace mp = boost::multiprecision;

template <unsigned Bits>
using Real = mp::number<mp::cpp_bin_float<Bits, mp::digit_base_2>, mp::et_off>;

constexpr int kMaxOrder = 30;
constexpr int kValueCount = kMaxOrder * (kMaxOrder + 1);

static_assert(std::numeric_limits<long double>::digits == 64,
              "the table is rounded to the x87 format with a 64-bit significand");

// ---------------------------------------------------------------------------
// Complex arithmetic over any real type (std::complex is only defined for
// the built-in floating types).

template <class R>
struct Complex {
    R re{};
    R im{};
};

template <class R>
Complex<R> operator+(const Complex<R>& a, const Complex<R>& b) {
    return {a.re + b.re, a.im + b.im};
}
template <class R>
Complex<R> operator-(const Complex<R>& a, const Complex<R>& b) {
    return {a.re - b.re, a.im - b.im};
}
template <class R>
Complex<R> operator*(const Complex<R>& a, const Complex<R>& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <class R>
Complex<R> operator*(const R& s, const Complex<R>& a) {
    return {s * a.re, s * a.im};
}
template <class R>
R norm(const Complex<R>& a) {
    return a.re * a.re + a.im * a.im;
}
template <class R>
R modulus(const Complex<R>& a) {
    using std::sqrt;
    return sqrt(norm(a));
}
template <class R>
Complex<R> operator/(const Complex<R>& a, const Complex<R>& b) {
    const R d = norm(b);
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

// Principal square root, arranged so that neither part is found by cancellation.
template <class R>
Complex<R> squareRoot(const Complex<R>& w) {
    using std::abs;
    using std::sqrt;
    const R r = modulus(w);
    if (w.re >= 0) {
        const R t = sqrt((r + w.re) / 2);
        return {t, w.im / (2 * t)};
    }
    const R t = sqrt((r - w.re) / 2);
    return {abs(w.im) / (2 * t), w.im < 0 ? R(-t) : t};
}

// ---------------------------------------------------------------------------
// Failure reporting: every check that fails adds a line; nothing is written
// if there is any.

class Checks {
public:
    void require(bool ok, const std::string& what) {
        if (!ok) failures_.push_back(what);
    }
    bool passed() const { return failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    std::vector<std::string> failures_;
};

template <class R>
std::string sci(const R& x, int digits = 6) {
    return x.str(digits, std::ios_base::scientific);
}

std::string orderTag(int order) { return "N = " + std::to_string(order) + ": "; }

// ---------------------------------------------------------------------------
// Roots of the Daubechies polynomial.

// P_N(y) = sum_{j<N} C(N-1+j, j) y^j, coefficients in ascending order. The
// binomials stay below 2^56, so they are exact in either type.
template <class R>
std::vector<R> daubechiesPolynomial(int order) {
    std::vector<R> a(order);
    R binomial = 1;
    for (int j = 0; j < order; ++j) {
        a[j] = binomial;
        binomial = binomial * (order + j) / (j + 1);  // C(N+j, j+1), exact
    }
    return a;
}

// Value and derivative by Horner's rule.
template <class R>
void evaluate(const std::vector<R>& a, const Complex<R>& z, Complex<R>& p, Complex<R>& dp) {
    p = {a.back(), R(0)};
    dp = {R(0), R(0)};
    for (std::size_t j = a.size() - 1; j-- > 0;) {
        dp = dp * z + p;
        p = p * z + Complex<R>{a[j], R(0)};
    }
}

// Aberth-Ehrlich iteration, updating the estimates in place. Returns the
// number of sweeps, or -1 if the largest relative correction did not fall
// below `tolerance` within `maxSweeps`. Once it has, `extraSweeps` more are
// run; convergence is cubic, so they take the estimates to the limit of the
// working precision.
template <class R>
int aberth(const std::vector<R>& a, std::vector<Complex<R>>& z, const R& tolerance, int maxSweeps,
           int extraSweeps) {
    const std::size_t n = z.size();
    int remaining = -1;
    for (int sweep = 1; sweep <= maxSweeps; ++sweep) {
        R largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Complex<R> p, dp;
            evaluate(a, z[i], p, dp);
            const Complex<R> ratio = p / dp;
            Complex<R> repulsion{R(0), R(0)};
            for (std::size_t j = 0; j < n; ++j) {
                if (j != i) repulsion = repulsion + Complex<R>{R(1), R(0)} / (z[i] - z[j]);
            }
            const Complex<R> step = ratio / (Complex<R>{R(1), R(0)} - ratio * repulsion);
            z[i] = z[i] - step;
            largest = std::max(largest, R(modulus(step) / modulus(z[i])));
        }
        if (remaining < 0 && largest <= tolerance) remaining = extraSweeps;
        if (remaining == 0) return sweep;
        if (remaining > 0) --remaining;
    }
    return -1;
}

// Starting estimates in long double, good enough for the high-precision
// iteration to converge in a handful of sweeps.
std::vector<Complex<long double>> startingRoots(int order) {
    const int n = order - 1;
    std::vector<Complex<long double>> z(n);
    if (n == 0) return z;
    const std::vector<long double> a = daubechiesPolynomial<long double>(order);
    // Geometric mean of the root moduli, |a_0 / a_n|^(1/n); the angular
    // offset keeps the estimates off the real axis and its mirror images.
    const long double radius = std::pow(a[0] / a[n], 1.0L / n);
    const long double pi = 3.14159265358979323846264338327950288L;
    for (int k = 0; k < n; ++k) {
        const long double angle = 2 * pi * k / n + 0.7L;
        z[k] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    aberth(a, z, 1e-15L, 500, 0);  // no convergence is demanded of this stage
    return z;
}

// ---------------------------------------------------------------------------
// Rounding to Extended: round to nearest, ties to even, 64-bit significand.

struct Rounded {
    bool negative = false;
    std::uint64_t significand = 0;  // in [2^63, 2^64)
    int exponent = 0;               // value = +-significand * 2^exponent

    bool operator==(const Rounded&) const = default;

    long double value() const {
        const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
        return negative ? -magnitude : magnitude;
    }

    // Exact hex-float literal: the 16 hex digits of the significand, the
    // first before the point, so the form is the same for every value.
    std::string literal() const {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx",
                      static_cast<unsigned long long>(significand));
        std::string text = negative ? "-0x" : "0x";
        text += digits[0];
        text += '.';
        text += digits + 1;
        text += 'p' + std::to_string(exponent + 60) + 'L';
        return text;
    }
};

template <class R>
R exactValue(const Rounded& x) {
    const R magnitude = ldexp(R(x.significand), x.exponent);
    return x.negative ? R(-magnitude) : magnitude;
}

template <class R>
Rounded roundToExtended(const R& v) {
    int e = 0;
    const R scaled = ldexp(frexp(abs(v), &e), 64);  // in [2^63, 2^64)
    const R whole = floor(scaled);
    const R fraction = scaled - whole;
    Rounded x;
    x.negative = v < 0;
    x.significand = whole.template convert_to<std::uint64_t>();
    x.exponent = e - 64;
    if (fraction > 0.5 || (fraction == 0.5 && (x.significand & 1) != 0)) {
        if (++x.significand == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
            x.significand = std::uint64_t{1} << 63;
            ++x.exponent;
        }
    }
    return x;
}

// The table values never fall on the rarer paths of the rounding (exact
// ties, a carry out of the significand), so those are tried on made-up
// values first.
template <class R>
void checkRoundingCases(Checks& checks) {
    struct Case {
        R value;
        bool negative;
        std::uint64_t significand;
        int exponent;
    };
    const R top = ldexp(R(1), 63);  // 2^63, the smallest significand
    const std::uint64_t low = std::uint64_t{1} << 63;
    const Case cases[] = {
        {top, false, low, 0},
        {top + R(0.5), false, low, 0},      // tie, even below
        {top + R(1.5), false, low + 2, 0},  // tie, even above
        {top + R(1) + ldexp(R(1), -150), false, low + 1, 0},
        {top + R(0.5) + ldexp(R(1), -150), false, low + 1, 0},  // just above a tie
        {top + R(0.5) - ldexp(R(1), -150), false, low, 0},      // just below a tie
        {2 * top - R(0.5), false, low, 1},                      // tie that carries into 2^64
        {-(top + R(2.5)) * ldexp(R(1), -70), true, low + 2, -70},
        {R(1) / sqrt(R(2)), false, 0xb504f333f9de6484, -64},
    };
    for (const Case& c : cases) {
        const Rounded x = roundToExtended(c.value);
        checks.require(
            x.negative == c.negative && x.significand == c.significand && x.exponent == c.exponent,
            "rounding of " + c.value.str(30, std::ios_base::scientific) + " gave " + x.literal());
    }
}

// ---------------------------------------------------------------------------
// One order at one precision.

struct Entry {
    Rounded rounded;
    std::string decimal;  // the exact coefficient to 25 significant digits
};

template <class R>
struct Filter {
    std::vector<R> h;
    std::vector<Complex<R>> zeros;  // the r_m: the zeros of H(z) other than -1
    R largestZeroModulus = 0;
};

template <class R>
Filter<R> buildFilter(int order, const std::vector<Complex<long double>>& start, const R& tolerance,
                      int bits, Checks& checks) {
    using std::abs;
    using std::sqrt;
    const std::string tag = orderTag(order);
    Filter<R> f;

    // Roots y_m of P_N, polished at the working precision.
    const std::vector<R> a = daubechiesPolynomial<R>(order);
    std::vector<Complex<R>> y;
    for (const auto& s : start) y.push_back({R(s.re), R(s.im)});
    if (!y.empty()) {
        const R threshold = ldexp(R(1), -bits / 2);
        checks.require(aberth(a, y, threshold, 100, 2) > 0,
                       tag + "root iteration did not converge");
    }
    for (std::size_t i = 0; i < y.size(); ++i) {
        Complex<R> p, dp;
        evaluate(a, y[i], p, dp);
        R scale = 0, power = 1;
        for (const R& aj : a) {
            scale += aj * power;
            power *= modulus(y[i]);
        }
        checks.require(modulus(p) <= tolerance * scale,
                       tag + "residual of root " + std::to_string(i) + " too large");
        for (std::size_t j = 0; j < i; ++j) {
            checks.require(modulus(y[i] - y[j]) > 1e-10, tag + "two root estimates coincide");
        }
    }

    // r_m: of the two roots of z^2 - 2b z + 1 (b = 1 - 2y), whose product
    // is 1, take the larger one, b + s or b - s with s = sqrt(b^2 - 1)
    // chosen to avoid cancellation, and invert it.
    for (const auto& ym : y) {
        const Complex<R> b = Complex<R>{R(1), R(0)} - R(2) * ym;
        const Complex<R> s = squareRoot(b * b - Complex<R>{R(1), R(0)});
        const Complex<R> outer = (b.re * s.re + b.im * s.im >= 0) ? b + s : b - s;
        f.zeros.push_back(Complex<R>{R(1), R(0)} / outer);
    }

    // Q(w) = (1 + w)^N prod (1 - r_m w).
    std::vector<Complex<R>> q{{R(1), R(0)}};
    for (int i = 0; i < order; ++i) {
        q.push_back({R(0), R(0)});
        for (std::size_t k = q.size() - 1; k > 0; --k) q[k] = q[k] + q[k - 1];
    }
    for (const auto& r : f.zeros) {
        q.push_back({R(0), R(0)});
        for (std::size_t k = q.size() - 1; k > 0; --k) q[k] = q[k] - r * q[k - 1];
    }
    // Conjugate pairs make Q real; what is left of the imaginary parts is
    // rounding.
    R sumC = 0, sumAbsC = 0, largestIm = 0;
    for (const auto& c : q) {
        sumC += c.re;
        sumAbsC += abs(c.re);
        largestIm = std::max(largestIm, R(abs(c.im)));
    }
    checks.require(largestIm <= tolerance * sumAbsC, tag + "Q(w) is not real");

    const R root2 = sqrt(R(2));
    for (const auto& c : q) f.h.push_back(root2 * c.re / sumC);
    for (const auto& r : f.zeros) f.largestZeroModulus = std::max(f.largestZeroModulus, modulus(r));
    return f;
}

template <class R>
void checkFilter(int order, const Filter<R>& f, const R& tolerance, Checks& checks) {
    using std::abs;
    using std::sqrt;
    const std::string tag = orderTag(order);
    const std::vector<R>& h = f.h;
    const int taps = 2 * order;
    checks.require(static_cast<int>(h.size()) == taps, tag + "wrong number of taps");
    if (static_cast<int>(h.size()) != taps) return;

    // Each sum is compared with the sum of the magnitudes of its terms, its
    // condition number; `tolerance` is far above the working precision's
    // rounding and far below an Extended ulp.
    R sum = 0, sumAbs = 0;
    for (const R& v : h) {
        sum += v;
        sumAbs += abs(v);
    }
    checks.require(abs(sum - sqrt(R(2))) <= tolerance * sumAbs, tag + "sum is not sqrt(2)");

    for (int m = 0; m < order; ++m) {
        R dot = 0, dotAbs = 0;
        for (int k = 0; k + 2 * m < taps; ++k) {
            dot += h[k] * h[k + 2 * m];
            dotAbs += abs(h[k] * h[k + 2 * m]);
        }
        const R expected = m == 0 ? R(1) : R(0);
        checks.require(abs(dot - expected) <= tolerance * dotAbs,
                       tag + (m == 0 ? std::string("energy is not 1")
                                     : "not orthogonal under shift " + std::to_string(2 * m)));
    }

    // sum (-1)^k k^p h_k vanishes for p < N and not for p = N: a zero of
    // order exactly N at z = -1. Relative to its condition number the moment
    // p = N shrinks with N, to about 2.5e-13 at N = 30; the bound of 1e-15
    // keeps it clear of what rounding to Extended (about 1e-17 for a sum of
    // 60 terms) could hide.
    for (int p = 0; p <= order; ++p) {
        R moment = 0, momentAbs = 0;
        for (int k = 0; k < taps; ++k) {
            R power = 1;
            for (int i = 0; i < p; ++i) power *= k;
            const R term = power * h[k];
            moment += (k % 2 == 0) ? term : R(-term);
            momentAbs += abs(term);
        }
        if (p < order) {
            checks.require(abs(moment) <= tolerance * momentAbs,
                           tag + "moment " + std::to_string(p) +
                               " does not vanish: " + sci(R(moment / momentAbs)));
        } else {
            checks.require(abs(moment) > 1e-15 * momentAbs,
                           tag + "moment " + std::to_string(p) +
                               " vanishes too: " + sci(R(moment / momentAbs)));
        }
    }

    // Minimum phase: each r_m lies inside the unit circle and is a zero of
    // z^(2N-1) H(z) = sum h_k z^(2N-1-k), so the filter itself, not only the
    // construction, has them.
    for (const auto& r : f.zeros) {
        checks.require(modulus(r) < 1, tag + "a zero lies outside the unit circle");
        Complex<R> value{R(0), R(0)};
        R scale = 0;
        const R rm = modulus(r);
        for (int k = 0; k < taps; ++k) {
            value = value * r + Complex<R>{h[k], R(0)};
            scale = scale * rm + abs(h[k]);
        }
        checks.require(modulus(value) <= tolerance * scale,
                       tag + "H(z) does not vanish at a zero of the construction");
    }

    checks.require(h.front() > 0, tag + "h_0 is not positive");
    checks.require((h.back() > 0) == (order % 2 == 1), tag + "h_(2N-1) has the wrong sign");
}

// Rounds one value and proves the result: within half an ulp (ties to even),
// exactly what the literal and the long double hold, and what the 25-digit
// comment reads back as, so that the comment could stand in for the literal.
template <class R>
Entry roundAndCheck(const R& v, const std::string& where, Checks& checks) {
    using std::abs;
    Entry entry;
    entry.rounded = roundToExtended(v);
    entry.decimal = v.str(24, std::ios_base::scientific);  // 1 + 24 digits
    const Rounded& x = entry.rounded;

    checks.require(R(x.significand) >= ldexp(R(1), 63), where + "significand not normalised");
    const R stored = exactValue<R>(x);
    const R error = abs(stored - v);
    const R halfUlp = ldexp(R(1), x.exponent - 1);
    checks.require(error < halfUlp || (error == halfUlp && (x.significand & 1) == 0),
                   where + "not correctly rounded");

    const long double asLongDouble = x.value();
    checks.require(R(asLongDouble) == stored, where + "long double differs from the significand");
    // The C library reads decimal text correctly rounded; 60 digits decide
    // the rounding unless the value lies within 1e-60 of a midpoint, which
    // the comparison of the two precisions would expose.
    checks.require(
        std::strtold(v.str(60, std::ios_base::scientific).c_str(), nullptr) == asLongDouble,
        where + "differs from the C library's rounding");
    checks.require(std::strtold(x.literal().c_str(), nullptr) == asLongDouble,
                   where + "literal " + x.literal() + " does not read back");
    checks.require(std::strtold(entry.decimal.c_str(), nullptr) == asLongDouble,
                   where + "25-digit decimal " + entry.decimal + " rounds to another value");
    return entry;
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
        for (const auto& failure : local.failures()) {
            checks.require(false, "[" + std::to_string(Bits) + " bits] " + failure);
        }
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
           "\n"
           "#include \"QTX_daubechies.h\"\n"
           "\n"
           "namespace QTX {\n"
           "\n"
           "// clang-format off\n"
           "const Extended DaubechiesCoefficients[kDaubechiesValueCount] = {\n";
    std::size_t index = 0;
    for (int order = 1; order <= kMaxOrder; ++order) {
        out << "    // N = " << order << "\n";
        for (int k = 0; k < 2 * order; ++k, ++index) {
            const Entry& e = run.entries[index];
            std::string item = e.rounded.literal() + ",";
            if (!e.rounded.negative) item.insert(0, " ");
            item.resize(std::max<std::size_t>(item.size() + 1, 29), ' ');
            out << "    " << item << "// " << e.decimal << "\n";
        }
    }
    out << "};\n"
           "// clang-format on\n"
           "\n"
           "}  // namespace QTX\n";
    return out.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    // Written beside the target and renamed, so that a failed run never
    // leaves half a table behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool report = false;
    std::string outputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report") {
            report = true;
        } else if (!arg.empty() && arg[0] != '-' && outputPath.empty()) {
            outputPath = arg;
        } else {
            std::cerr << "usage: gen_daubechies [--report] [output-file]\n";
            return 2;
        }
    }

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

    if (report) {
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

    if (!checks.passed()) {
        for (const auto& failure : checks.failures())
            std::cerr << "gen_daubechies: " << failure << "\n";
        std::cerr << "gen_daubechies: " << checks.failures().size()
                  << " check(s) failed; no output\n";
        return 1;
    }

    if (outputPath.empty()) {
        std::cout << text;
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    if (!writeFile(outputPath, text)) {
        std::cerr << "gen_daubechies: cannot write " << outputPath << "\n";
        return 2;
    }
    return 0;
}
