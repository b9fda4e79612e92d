#include "mpfr_extended.h"

#include <mpfr.h>

#include <cmath>
#include <cstdint>

namespace mpfr_extended {

namespace {

using QTX::PortableExtended;

// Extended: 2^-16382 is the smallest normal, 0.5 * 2^-16381 in MPFR's
// terms; 63 binades of subnormals below it; the largest finite value is
// just under 2^16384.
constexpr mpfr_exp_t kExtendedEmin = -16381 - 63;
constexpr mpfr_exp_t kExtendedEmax = 16384;
// Same scheme for double: 0.5 * 2^-1073 is 2^-1074, its smallest subnormal.
constexpr mpfr_exp_t kDoubleEmin = -1021 - 52;
constexpr mpfr_exp_t kDoubleEmax = 1024;

// Owns one mpfr_t. Copying is disabled because two copies would clear the same storage twice.
class Number {
public:
    explicit Number(mpfr_prec_t precision = 64) { mpfr_init2(value_, precision); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

void UseRange(mpfr_exp_t emin, mpfr_exp_t emax) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

// Rejects infinities and NaNs, and nonzero exponents whose explicit integer bit is clear. With
// exponent 0, every significand is accepted.
bool IsFinite(PortableExtended x) {
    const unsigned e = x.signExponent & 0x7fff;
    if (e == 0x7fff) return false;
    return e == 0 || (x.significand >> 63) != 0;
}

void Set(mpfr_ptr out, PortableExtended x) {
    const bool negative = (x.signExponent & 0x8000) != 0;
    const unsigned e = x.signExponent & 0x7fff;
    if (x.significand == 0) {
        mpfr_set_zero(out, negative ? -1 : 1);
        return;
    }
    // The significand counts as an integer, hence the extra 63: for 1.0 it is 2^63 with e = 16383,
    // giving exponent -63. Exponent field 0 has the same scale as field 1.
    const long exponent = static_cast<long>(e == 0 ? 1 : e) - 16383 - 63;
    static_assert(sizeof(unsigned long) == 8);
    mpfr_set_ui_2exp(out, x.significand, exponent, MPFR_RNDN);
    if (negative) mpfr_neg(out, out, MPFR_RNDN);
}

// The rounded result in the Extended encoding.
PortableExtended Get(mpfr_ptr x) {
    const std::uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
    if (mpfr_zero_p(x)) return {0, sign};
    if (mpfr_inf_p(x)) return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7fff)};
    mpz_t z;
    mpz_init(z);
    const mpfr_exp_t exponent = mpfr_get_z_2exp(z, x);
    mpz_abs(z, z);
    std::uint64_t significand = mpz_get_ui(z);
    mpz_clear(z);
    // Needs x at 64 bits of precision, so that the integer has bit 63 set. For 1.0 the exponent is
    // -63 and biased becomes 16383.
    long biased = static_cast<long>(exponent) + 63 + 16383;
    if (biased < 1) {
        // Subnormals lose the integer bit: 2^-16445 gives biased = -62, a shift by 63 and
        // significand 1. The shift drops only zeros, as subnormal results were already rounded to
        // that spacing.
        significand >>= 1 - biased;
        biased = 0;
    }
    return {significand, static_cast<std::uint16_t>(sign | biased)};
}

// The ternary value tells which way the first rounding went, so that the subnormal rounding does
// not round twice. The range check comes first because mpfr_subnormalize expects a value within
// the range.
void Round(mpfr_ptr x, int inexact) {
    inexact = mpfr_check_range(x, inexact, MPFR_RNDN);
    mpfr_subnormalize(x, inexact, MPFR_RNDN);
}

template <typename Operation>
std::optional<PortableExtended> Binary(PortableExtended a, PortableExtended b,
                                       Operation operation) {
    if (!IsFinite(a) || !IsFinite(b)) return std::nullopt;
    UseRange(kExtendedEmin, kExtendedEmax);
    Number x, y, r;
    Set(x.get(), a);
    Set(y.get(), b);
    Round(r.get(), operation(r.get(), x.get(), y.get(), MPFR_RNDN));
    return Get(r.get());
}

}  // namespace

std::optional<PortableExtended> Multiply(PortableExtended a, PortableExtended b) {
    return Binary(a, b, mpfr_mul);
}

std::optional<PortableExtended> Add(PortableExtended a, PortableExtended b) {
    return Binary(a, b, mpfr_add);
}

std::optional<PortableExtended> Subtract(PortableExtended a, PortableExtended b) {
    return Binary(a, b, mpfr_sub);
}

std::optional<PortableExtended> MultiplyAdd(PortableExtended sum, PortableExtended a,
                                            PortableExtended b) {
    const std::optional<PortableExtended> product = mpfr_extended::Multiply(a, b);
    // Add would refuse an infinite product and give no value, so that case is returned separately
    // below.
    if (!product || !IsFinite(sum)) return std::nullopt;
    // An overflowed product stays infinite whatever finite sum it meets.
    if (!IsFinite(*product)) return product;
    return mpfr_extended::Add(sum, *product);
}

std::optional<double> ToDouble(PortableExtended x) {
    if (!IsFinite(x)) return std::nullopt;
    UseRange(kExtendedEmin, kExtendedEmax);
    Number wide, narrow(53);
    Set(wide.get(), x);
    // Rounded to 53 bits in the wide range first; the ternary value lets
    // the double range's subnormal rounding avoid a second rounding error.
    const int inexact = mpfr_set(narrow.get(), wide.get(), MPFR_RNDN);
    // From here on only narrow is used; wide may lie outside the double range. A value of 2^1024
    // becomes infinity in Round.
    UseRange(kDoubleEmin, kDoubleEmax);
    Round(narrow.get(), inexact);
    const double d = mpfr_get_d(narrow.get(), MPFR_RNDN);
    UseRange(kExtendedEmin, kExtendedEmax);
    return d;
}

std::optional<PortableExtended> FromDouble(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    UseRange(kExtendedEmin, kExtendedEmax);
    Number x;
    // Exact, so no Round is needed: 53 bits fit into 64, and even 2^-1074 is a normal Extended.
    mpfr_set_d(x.get(), d, MPFR_RNDN);
    return Get(x.get());
}

}  // namespace mpfr_extended
