// Binary floating point of a chosen width (Boost.Multiprecision) and complex
// arithmetic over it, for the table generators. std::complex is only defined
// for the built-in floating types.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <ios>
#include <string>

namespace generators {

namespace mp = boost::multiprecision;

template <unsigned Bits>
using Real = mp::number<mp::cpp_bin_float<Bits, mp::digit_base_2>, mp::et_off>;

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
template <class R>
Complex<R> conjugate(const Complex<R>& a) {
    return {a.re, R(-a.im)};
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

template <class R>
std::string sci(const R& x, int digits = 6) {
    return x.str(digits, std::ios_base::scientific);
}

}  // namespace generators
