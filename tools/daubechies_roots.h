// The spectral factorisation behind the Daubechies and Symlet filters: the
// roots of the Daubechies polynomial, the zeros of the filter they give, and
// the filter of a chosen set of zeros.
//
//   P_N(y) = sum_{j<N} C(N-1+j, j) y^j, with roots y_1 ... y_(N-1);
//   r_m    = the root of z^2 - 2(1 - 2 y_m) z + 1 = 0 inside the unit circle
//            (the other one is 1 / r_m);
//   Q(w)   = (1 + w)^N prod_m (1 - z_m w) = sum_k c_k w^k, z_m = r_m or 1 / r_m;
//   h_k    = sqrt(2) c_k / sum_j c_j.
// The roots of P_N are badly conditioned (double precision leaves errors of
// about 1e-6 at N = 30), so they are polished at the working precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "generator_support.h"
#include "mp_complex.h"

namespace generators {

inline std::string orderTag(int order) { return "N = " + std::to_string(order) + ": "; }

// P_N's coefficients in ascending order. The binomials stay below 2^56, so
// they are exact in either type.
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

// Starting estimates of P_N's roots in long double, good enough for the
// high-precision iteration to converge in a handful of sweeps.
inline std::vector<Complex<long double>> startingRoots(int order) {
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

// The r_m for one order, from the roots of P_N polished at the working
// precision (`bits`) from `start`.
template <class R>
std::vector<Complex<R>> zerosInsideUnitCircle(int order,
                                              const std::vector<Complex<long double>>& start,
                                              const R& tolerance, int bits, Checks& checks) {
    const std::string tag = orderTag(order);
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

    // Of the two roots of z^2 - 2b z + 1 (b = 1 - 2y), whose product is 1,
    // take the larger one, b + s or b - s with s = sqrt(b^2 - 1) chosen to
    // avoid cancellation, and invert it.
    std::vector<Complex<R>> zeros;
    for (const auto& ym : y) {
        const Complex<R> b = Complex<R>{R(1), R(0)} - R(2) * ym;
        const Complex<R> s = squareRoot(b * b - Complex<R>{R(1), R(0)});
        const Complex<R> outer = (b.re * s.re + b.im * s.im >= 0) ? b + s : b - s;
        zeros.push_back(Complex<R>{R(1), R(0)} / outer);
    }
    return zeros;
}

// h_0 ... h_(2N-1) of Q(w) = (1 + w)^N prod (1 - z_m w), normalised to sum
// sqrt(2). The zeros must come in conjugate pairs, so that Q is real.
template <class R>
std::vector<R> filterOfZeros(int order, const std::vector<Complex<R>>& zeros, const R& tolerance,
                             Checks& checks) {
    using std::abs;
    using std::sqrt;
    std::vector<Complex<R>> q{{R(1), R(0)}};
    for (int i = 0; i < order; ++i) {
        q.push_back({R(0), R(0)});
        for (std::size_t k = q.size() - 1; k > 0; --k) q[k] = q[k] + q[k - 1];
    }
    for (const auto& r : zeros) {
        q.push_back({R(0), R(0)});
        for (std::size_t k = q.size() - 1; k > 0; --k) q[k] = q[k] - r * q[k - 1];
    }
    // What is left of the imaginary parts is rounding.
    R sumC = 0, sumAbsC = 0, largestIm = 0;
    for (const auto& c : q) {
        sumC += c.re;
        sumAbsC += abs(c.re);
        largestIm = std::max(largestIm, R(abs(c.im)));
    }
    checks.require(largestIm <= tolerance * sumAbsC, orderTag(order) + "Q(w) is not real");

    const R root2 = sqrt(R(2));
    std::vector<R> h;
    for (const auto& c : q) h.push_back(root2 * c.re / sumC);
    return h;
}

}  // namespace generators
