// The identities every orthonormal scaling filter of the tables must meet,
// checked at the working precision before anything is printed. Each sum is
// compared with the sum of the magnitudes of its terms, its condition
// number; `tolerance` is far above the working precision's rounding and far
// below an Extended ulp.
#pragma once

#include <string>
#include <vector>

#include "generator_support.h"
#include "mp_complex.h"

namespace generators {

// Sum sqrt(2), energy 1, orthogonal to itself under every even shift. With
// `relative` false the products' sums are held to `tolerance` itself: the
// far shifts of a long filter multiply only its tiny ends, and their sums of
// |terms| would ask more than the working precision can give.
template <class R>
void checkOrthonormal(const std::vector<R>& h, const R& tolerance, const std::string& tag,
                      Checks& checks, bool relative = true) {
    using std::abs;
    using std::sqrt;
    const int taps = static_cast<int>(h.size());
    R sum = 0, sumAbs = 0;
    for (const R& v : h) {
        sum += v;
        sumAbs += abs(v);
    }
    checks.require(abs(sum - sqrt(R(2))) <= tolerance * sumAbs, tag + "sum is not sqrt(2)");

    for (int m = 0; 2 * m < taps; ++m) {
        R dot = 0, dotAbs = 0;
        for (int k = 0; k + 2 * m < taps; ++k) {
            dot += h[k] * h[k + 2 * m];
            dotAbs += abs(h[k] * h[k + 2 * m]);
        }
        const R expected = m == 0 ? R(1) : R(0);
        checks.require(abs(dot - expected) <= tolerance * (relative ? dotAbs : R(1)),
                       tag + (m == 0 ? std::string("energy is not 1")
                                     : "not orthogonal under shift " + std::to_string(2 * m)));
    }
}

// sum_k w(k) (k - centre)^p h_k relative to the sum of |terms|, w(k) = (-1)^k
// for the wavelet's moments (which do not depend on the centre once the
// lower ones vanish) or 1 for the scaling function's.
template <class R>
R relativeMoment(const std::vector<R>& h, int p, int centre, bool alternating) {
    using std::abs;
    R moment = 0, momentAbs = 0;
    for (int k = 0; k < static_cast<int>(h.size()); ++k) {
        R power = 1;
        for (int i = 0; i < p; ++i) power *= k - centre;
        const R term = power * h[k];
        moment += (alternating && k % 2 != 0) ? R(-term) : term;
        momentAbs += abs(term);
    }
    return abs(moment) / momentAbs;
}

// The wavelet's moments 0 ... count-1 vanish, and moment `count` does not
// (stays above `remaining`): a zero of order exactly `count` at z = -1.
// Relative to its condition number the first moment that remains shrinks
// with the order, for 60 taps to about 2.5e-13 (db30) and 4e-16 (sym30); the
// default bound of 1e-16 keeps it clear of what rounding to Extended (about
// 3e-18 for a sum of 60 terms) could hide.
template <class R>
void checkWaveletMoments(const std::vector<R>& h, int count, const R& tolerance,
                         const std::string& tag, Checks& checks, const R& remaining = R(1e-16)) {
    for (int p = 0; p <= count; ++p) {
        const R moment = relativeMoment(h, p, 0, true);
        if (p < count) {
            checks.require(moment <= tolerance, tag + "moment " + std::to_string(p) +
                                                    " does not vanish: " + sci(moment));
        } else {
            checks.require(moment > remaining,
                           tag + "moment " + std::to_string(p) + " vanishes too: " + sci(moment));
        }
    }
}

// z^(L-1) H(z) = sum h_k z^(L-1-k) vanishes at z, so the filter itself, not
// only its construction, has that zero.
template <class R>
void checkZero(const std::vector<R>& h, const Complex<R>& z, const R& tolerance,
               const std::string& tag, Checks& checks) {
    using std::abs;
    Complex<R> value{R(0), R(0)};
    R scale = 0;
    const R zm = modulus(z);
    for (const R& v : h) {
        value = value * z + Complex<R>{v, R(0)};
        scale = scale * zm + abs(v);
    }
    checks.require(modulus(value) <= tolerance * scale,
                   tag + "H(z) does not vanish at a zero of the construction");
}

}  // namespace generators
