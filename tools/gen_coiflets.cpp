// gen_coiflets: writes engine/filters/QTX_coiflet_tables.cpp, the Coiflets of
// orders 1 ... 17 (coifK has 6K taps) rounded to Extended.
//
//   gen_coiflets [--report] [output-file]
//
// --report prints, for each order, the Newton iteration's residual step by
// step, the Jacobian's extreme singular values (from the 256-bit run) and
// the distance from the start, on stderr. Exit status: 0 on success, 1 if any check failed
// (nothing is written), 2 on a usage or I/O error.
//
// The conditions on h_0 ... h_(6K-1), with PyWavelets' centre c = 2K:
//   sum h_k = sqrt(2);
//   sum (-1)^k (k - c)^p h_k = 0, p = 0 ... 2K-1  (the wavelet's moments);
//   sum (k - c)^p h_k = 0,        p = 1 ... 2K-1  (the scaling function's);
//   sum h_k h_(k+2m) = [m = 0],   m = 0 ... 3K-1  (orthonormality).
// The first 4K are linear with integer coefficients: they are solved once,
// exactly in rationals, for the 4K outermost taps, which leaves the 2K middle
// ones as unknowns (the affine solution space, no flat directions from the
// moments left for a step to wander along). The 3K quadratic equations, K of
// them redundant, are then solved by Gauss-Newton (least squares by
// Householder QR) from PyWavelets' values (coiflet_start.inc, derived by
// derive_coiflet_start.py), at 256 and again at 384 bits. The solution must
// meet every condition to 2^-200, lie within 1e-15 of the start, and print
// the same text at both precisions; --report shows the Jacobian's smallest
// singular value, which is what makes the solution next to the start unique.

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "coiflet_start.inc"
#include "extended_rounding.h"
#include "filter_checks.h"
#include "generator_support.h"
#include "mp_complex.h"

namespace {

using namespace generators;
using Rational = mp::cpp_rational;

constexpr int kMinOrder = 1;
constexpr int kMaxOrder = 17;
constexpr int kValueCount = 3 * kMaxOrder * (kMaxOrder + 1);
constexpr int kConditionBits = 200;
constexpr double kLargestDistanceFromStart = 1e-15;

static_assert(std::size(kPyWaveletsCoiflets) == kValueCount);

std::string coifTag(int order) { return "coif" + std::to_string(order) + ": "; }

// The linear conditions solved for the pivot taps:
//   h[pivot[i]] = sqrt(2) offset[i] - sum_j weight[i][j] h[free[j]].
struct AffineSpace {
    std::vector<int> pivot;
    std::vector<int> free;
    std::vector<std::vector<Rational>> weight;
    std::vector<Rational> offset;
};

AffineSpace solveLinearConditions(int order, Checks& checks) {
    const int taps = 6 * order;
    const int centre = 2 * order;
    std::vector<std::vector<Rational>> rows;
    auto power = [](int base, int p) {
        mp::cpp_int x = 1;
        for (int i = 0; i < p; ++i) x *= base;
        return x;
    };
    // The last column is the right-hand side, in units of sqrt(2).
    std::vector<Rational> sum(taps + 1, Rational(1));
    rows.push_back(sum);
    for (int p = 0; p < 2 * order; ++p) {
        std::vector<Rational> row(taps + 1);
        for (int k = 0; k < taps; ++k) row[k] = (k % 2 ? -1 : 1) * power(k - centre, p);
        rows.push_back(row);
    }
    for (int p = 1; p < 2 * order; ++p) {
        std::vector<Rational> row(taps + 1);
        for (int k = 0; k < taps; ++k) row[k] = Rational(power(k - centre, p));
        rows.push_back(row);
    }

    // Gauss-Jordan, pivots taken among the outer taps first.
    std::vector<int> columns(taps);
    for (int k = 0; k < taps; ++k) columns[k] = k;
    std::stable_sort(columns.begin(), columns.end(), [taps](int a, int b) {
        return std::abs(2 * a - (taps - 1)) > std::abs(2 * b - (taps - 1));
    });
    AffineSpace space;
    std::size_t rank = 0;
    for (int c : columns) {
        if (rank == rows.size()) break;
        std::size_t r = rank;
        while (r < rows.size() && rows[r][c] == 0) ++r;
        if (r == rows.size()) continue;
        std::swap(rows[rank], rows[r]);
        const Rational inverse = 1 / rows[rank][c];
        for (auto& x : rows[rank]) x *= inverse;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == rank || rows[i][c] == 0) continue;
            const Rational f = rows[i][c];
            for (int j = 0; j <= taps; ++j) rows[i][j] -= f * rows[rank][j];
        }
        space.pivot.push_back(c);
        ++rank;
    }
    checks.require(rank == rows.size(), coifTag(order) + "the linear conditions are dependent");
    for (int k = 0; k < taps; ++k)
        if (std::find(space.pivot.begin(), space.pivot.end(), k) == space.pivot.end())
            space.free.push_back(k);
    for (std::size_t i = 0; i < rank; ++i) {
        std::vector<Rational> w;
        for (int k : space.free) w.push_back(rows[i][k]);
        space.weight.push_back(w);
        space.offset.push_back(rows[i][taps]);
    }
    return space;
}

template <class R>
R toReal(const Rational& x) {
    return R(mp::numerator(x)) / R(mp::denominator(x));
}

// Householder reflections that leave J (rows >= columns) upper triangular
// in its first rows, applied to f as well where there is one.
template <class R>
void triangularise(std::vector<std::vector<R>>& j, std::vector<R>* f) {
    using std::sqrt;
    const std::size_t m = j.size(), n = j[0].size();
    for (std::size_t c = 0; c < n; ++c) {
        R norm2 = 0;
        for (std::size_t r = c; r < m; ++r) norm2 += j[r][c] * j[r][c];
        const R alpha = j[c][c] > 0 ? R(-sqrt(norm2)) : sqrt(norm2);
        std::vector<R> v(m);
        for (std::size_t r = c; r < m; ++r) v[r] = j[r][c];
        v[c] -= alpha;
        R vv = 0;
        for (std::size_t r = c; r < m; ++r) vv += v[r] * v[r];
        if (vv == 0) continue;
        for (std::size_t col = c; col < n; ++col) {
            R dot = 0;
            for (std::size_t r = c; r < m; ++r) dot += v[r] * j[r][col];
            const R s = 2 * dot / vv;
            for (std::size_t r = c; r < m; ++r) j[r][col] -= s * v[r];
        }
        if (f == nullptr) continue;
        R dot = 0;
        for (std::size_t r = c; r < m; ++r) dot += v[r] * (*f)[r];
        const R s = 2 * dot / vv;
        for (std::size_t r = c; r < m; ++r) (*f)[r] -= s * v[r];
    }
}

// Least-squares solution of J x = f (full column rank) by Householder QR.
template <class R>
std::vector<R> leastSquares(std::vector<std::vector<R>> j, std::vector<R> f) {
    triangularise(j, &f);
    const std::size_t n = j[0].size();
    std::vector<R> x(n);
    for (std::size_t c = n; c-- > 0;) {
        R value = f[c];
        for (std::size_t col = c + 1; col < n; ++col) value -= j[c][col] * x[col];
        x[c] = value / j[c][c];
    }
    return x;
}

// Singular values by one-sided Jacobi rotations, which keep even the
// smallest to full relative accuracy; on J's triangular factor, which has
// the same ones in fewer rows.
template <class R>
std::vector<R> singularValues(std::vector<std::vector<R>> a, const R& tolerance) {
    using std::abs;
    using std::sqrt;
    triangularise(a, static_cast<std::vector<R>*>(nullptr));
    a.resize(a[0].size());
    const std::size_t m = a.size(), n = a[0].size();
    for (int sweep = 0; sweep < 60; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p + 1 < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                R alpha = 0, beta = 0, gamma = 0;
                for (std::size_t i = 0; i < m; ++i) {
                    alpha += a[i][p] * a[i][p];
                    beta += a[i][q] * a[i][q];
                    gamma += a[i][p] * a[i][q];
                }
                if (abs(gamma) <= tolerance * sqrt(alpha * beta)) continue;
                rotated = true;
                const R zeta = (beta - alpha) / (2 * gamma);
                const R t = (zeta >= 0 ? R(1) : R(-1)) / (abs(zeta) + sqrt(1 + zeta * zeta));
                const R c = 1 / sqrt(1 + t * t), s = c * t;
                for (std::size_t i = 0; i < m; ++i) {
                    const R x = a[i][p], y = a[i][q];
                    a[i][p] = c * x - s * y;
                    a[i][q] = s * x + c * y;
                }
            }
        }
        if (!rotated) break;
    }
    std::vector<R> sigma(n);
    for (std::size_t c = 0; c < n; ++c) {
        R s = 0;
        for (std::size_t i = 0; i < m; ++i) s += a[i][c] * a[i][c];
        sigma[c] = sqrt(s);
    }
    std::sort(sigma.begin(), sigma.end());
    return sigma;
}

template <class R>
struct Solution {
    std::vector<R> h;
    std::vector<double> residuals;  // max |F| at the start and after each step
    double smallestSingular = 0, largestSingular = 0;
    double distanceFromStart = 0;
};

// The singular values are measured only where `measure` says: at one
// precision they are enough for the report, and they are most of the cost.
template <class R>
Solution<R> solveCoiflet(int order, const AffineSpace& space, const double* start, int bits,
                         bool measure, Checks& checks) {
    using std::abs;
    using std::sqrt;
    const std::string tag = coifTag(order);
    const int taps = 6 * order, equations = 3 * order;
    const std::size_t pivots = space.pivot.size(), unknowns = space.free.size();
    const R root2 = sqrt(R(2));
    std::vector<std::vector<R>> weight(pivots, std::vector<R>(unknowns));
    std::vector<R> offset(pivots);
    for (std::size_t i = 0; i < pivots; ++i) {
        offset[i] = root2 * toReal<R>(space.offset[i]);
        for (std::size_t j = 0; j < unknowns; ++j) weight[i][j] = toReal<R>(space.weight[i][j]);
    }
    std::vector<R> t(unknowns);
    for (std::size_t j = 0; j < unknowns; ++j) t[j] = R(start[space.free[j]]);

    auto tapsOf = [&](const std::vector<R>& x) {
        std::vector<R> h(taps);
        for (std::size_t j = 0; j < unknowns; ++j) h[space.free[j]] = x[j];
        for (std::size_t i = 0; i < pivots; ++i) {
            R v = offset[i];
            for (std::size_t j = 0; j < unknowns; ++j) v -= weight[i][j] * x[j];
            h[space.pivot[i]] = v;
        }
        return h;
    };
    auto jacobian = [&](const std::vector<R>& h) {
        // dF_m/dh_k = h_(k+2m) + h_(k-2m), then through the affine map.
        std::vector<std::vector<R>> j(equations, std::vector<R>(unknowns));
        for (int m = 0; m < equations; ++m) {
            std::vector<R> dh(taps);
            for (int k = 0; k < taps; ++k) {
                if (k + 2 * m < taps) dh[k] += h[k + 2 * m];
                if (k - 2 * m >= 0) dh[k] += h[k - 2 * m];
            }
            for (std::size_t c = 0; c < unknowns; ++c) {
                R v = dh[space.free[c]];
                for (std::size_t i = 0; i < pivots; ++i) v -= dh[space.pivot[i]] * weight[i][c];
                j[m][c] = v;
            }
        }
        return j;
    };

    Solution<R> s;
    const R target = ldexp(R(1), -(bits - 48));
    std::vector<R> h = tapsOf(t);
    for (int step = 0;; ++step) {
        std::vector<R> f(equations);
        R largest = 0;
        for (int m = 0; m < equations; ++m) {
            R dot = m == 0 ? R(-1) : R(0);
            for (int k = 0; k + 2 * m < taps; ++k) dot += h[k] * h[k + 2 * m];
            f[m] = dot;
            largest = std::max(largest, R(abs(dot)));
        }
        s.residuals.push_back(largest.template convert_to<double>());
        if (largest <= target) break;
        if (step == 40) {
            checks.require(false, tag + "Newton's method did not converge");
            break;
        }
        const std::vector<R> delta = leastSquares(jacobian(h), f);
        for (std::size_t j = 0; j < unknowns; ++j) t[j] -= delta[j];
        h = tapsOf(t);
    }
    if (measure) {
        const std::vector<R> sigma = singularValues(jacobian(h), ldexp(R(1), -(bits - 16)));
        s.smallestSingular = sigma.front().template convert_to<double>();
        s.largestSingular = sigma.back().template convert_to<double>();
        checks.require(s.smallestSingular > 0, tag + "the Jacobian is singular");
    }
    R distance = 0;
    for (int k = 0; k < taps; ++k) distance = std::max(distance, R(abs(h[k] - R(start[k]))));
    s.distanceFromStart = distance.template convert_to<double>();
    checks.require(s.distanceFromStart <= kLargestDistanceFromStart,
                   tag + "the solution lies " + sci(distance) + " from PyWavelets' values");
    s.h = h;
    return s;
}

template <class R>
void checkCoiflet(int order, const std::vector<R>& h, Checks& checks) {
    const std::string tag = coifTag(order);
    const R tolerance = ldexp(R(1), -kConditionBits);
    checkOrthonormal(h, tolerance, tag, checks, false);
    // Moment 2K of coif17 is only 3e-20 of its sum of |terms|, below what
    // Extended values can show, but far from the vanishing ones.
    checkWaveletMoments(h, 2 * order, tolerance, tag, checks, ldexp(R(1), -100));
    for (int p = 1; p < 2 * order; ++p) {
        const R moment = relativeMoment(h, p, 2 * order, false);
        checks.require(moment <= tolerance, tag + "scaling moment " + std::to_string(p) +
                                                " does not vanish: " + sci(moment));
    }
}

struct Run {
    std::vector<Entry> entries;  // all kValueCount values, table after table
    std::vector<std::string> report;
    std::vector<Real<384>> exactValues;
};

template <unsigned Bits>
Run generate(const std::vector<AffineSpace>& spaces, Checks& checks) {
    using R = Real<Bits>;
    Run run;
    std::size_t first = 0;
    for (int order = kMinOrder; order <= kMaxOrder; ++order) {
        Checks local;
        const Solution<R> s = solveCoiflet<R>(order, spaces[order], kPyWaveletsCoiflets + first,
                                              Bits, Bits == 256, local);
        first += 6 * order;
        checkCoiflet<R>(order, s.h, local);
        for (int k = 0; k < static_cast<int>(s.h.size()); ++k) {
            const std::string where = coifTag(order) + "h_" + std::to_string(k) + ": ";
            run.entries.push_back(roundAndCheck<R>(s.h[k], where, local));
            run.exactValues.push_back(Real<384>(s.h[k]));
        }
        std::ostringstream line;
        char head[160];
        std::snprintf(head, sizeof head, "coif%-2d  steps %2zu  from PyWavelets %.2e  ", order,
                      s.residuals.size() - 1, s.distanceFromStart);
        line << head;
        if (s.largestSingular > 0) {
            std::snprintf(head, sizeof head, "singular values %.3e ... %.3e  ", s.smallestSingular,
                          s.largestSingular);
            line << head;
        }
        line << "max |F|:";
        for (double r : s.residuals) {
            char item[16];
            std::snprintf(item, sizeof item, " %.0e", r);
            line << item;
        }
        run.report.push_back(line.str());
        checks.take(local, Bits);
    }
    checks.require(static_cast<int>(run.entries.size()) == kValueCount, "wrong number of values");
    return run;
}

std::string tableFile(const Run& run) {
    std::ostringstream out;
    out << "// Generated by tools/gen_coiflets. Do not edit by hand.\n"
           "//\n"
           "// The Coiflets h_0 ... h_(6K-1) for K = 1 ... 17, in PyWavelets' tap order:\n"
           "// orthonormal, sum sqrt(2), 2K vanishing moments of the wavelet and 2K-1 of\n"
           "// the scaling function about tap 2K. Solved by Newton's method at 256 and at\n"
           "// 384 bits from PyWavelets' values (the two must agree) and correctly rounded\n"
           "// to Extended (to nearest, ties to even). Each literal is the exact Extended\n"
           "// value; its comment gives the exact coefficient to 25 significant digits.\n"
           "//\n"
           "// To regenerate:  cmake --build <build-dir> --target regenerate-coiflet-tables\n"
           "// The test coiflet_tables_reproducible compares this file with the output of\n"
           "// the generator byte for byte.\n"
           "\n";
    printTable(out, "QTX_coiflets.h", "const Extended CoifletCoefficients[kCoifletValueCount]", "K",
               kMinOrder, kMaxOrder, 6, run.entries);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, "gen_coiflets", arguments)) return 2;

    Checks checks;
    checkRoundingCases<Real<256>>(checks);
    std::vector<AffineSpace> spaces(kMaxOrder + 1);
    for (int order = kMinOrder; order <= kMaxOrder; ++order)
        spaces[order] = solveLinearConditions(order, checks);
    const Run low = generate<256>(spaces, checks);
    const Run high = generate<384>(spaces, checks);

    const std::string text = tableFile(low);
    checks.require(text == tableFile(high), "256 and 384 bits give different tables");

    if (arguments.report) {
        std::fprintf(stderr, "256 bits:\n");
        for (const auto& line : low.report) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "384 bits:\n");
        for (const auto& line : high.report) std::fprintf(stderr, "%s\n", line.c_str());
        double worst = 0;
        for (std::size_t i = 0; i < low.exactValues.size() && i < high.exactValues.size(); ++i) {
            const Real<384>& a = low.exactValues[i];
            const Real<384>& b = high.exactValues[i];
            worst = std::max(worst, Real<384>(abs((a - b) / b)).convert_to<double>());
        }
        std::fprintf(stderr, "largest relative difference between 256 and 384 bits: %.3g\n", worst);
    }
    return finish("gen_coiflets", checks, text, arguments.outputPath);
}
