#pragma once

// Extended arithmetic in integers only: the x87 unit's results under
// QTX::kExactControlWord (64-bit precision, round to nearest, every
// exception masked), bit for bit, on any CPU that gcc gives
// unsigned __int128.
//
// A value is the x87 80-bit format: a 64-bit significand with an explicit
// integer bit (bit 63), a 15-bit exponent biased by 16383 and a sign. In
// memory it takes a 16-byte slot, bytes 0-7 the significand and bytes 8-9
// sign and exponent, both little-endian, bytes 10-15 zero: the same bytes
// as a long double on x86-64, on every CPU.
//
// The rules, as the x87 unit follows them:
// - Every result is rounded once to 64 bits, to nearest with ties to even,
//   over the whole exponent range: results below 2^-16382 are rounded at
//   the subnormal spacing 2^-16445 (exponent field 0, integer bit clear;
//   rounding up to 2^-16382 gives the normal encoding), results of 2^16384
//   and above after rounding become infinity.
// - Operands with exponent field 0 and the integer bit set (pseudo-
//   denormals) count as sig * 2^-16445, like denormals. Results are always
//   canonical: the integer bit is set exactly when the exponent is not 0.
// - An exact zero sum is +0, unless both addends are -0. A product's sign
//   is the operands' exclusive or, also for zeros.
// - Encodings the unit refuses (exponent not 0 with the integer bit clear:
//   unnormals, pseudo-infinities, pseudo-NaNs) give the indefinite NaN,
//   sign set and significand 0xC000000000000000, before any NaN rule.
// - A NaN operand is returned quiet (bit 62 set). Of two NaNs the one with
//   the larger significand, compared as it is, signalling or not, wins; of
//   two equal significands the result is negative only if both are.
// - inf - inf and 0 * inf give the indefinite NaN.
//
// Hot functions are inline: finite operands whose result is normal take a
// short path without special cases, everything else goes out of line.

#include <bit>
#include <cstdint>
#include <cstring>

#include "QTX_extended_layout.h"

namespace QTX {

struct PortableExtended {
    std::uint64_t significand = 0;   // bit 63 the explicit integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, bits 0-14 the biased exponent

    friend bool operator==(const PortableExtended&, const PortableExtended&) = default;
};

inline PortableExtended LoadExtended(const void* slot) {
    const ExtendedBits bits = ExtendedBitsAt(slot);
    return {bits.significand, bits.signExponent};
}

// Writes all 16 bytes: bytes 10-15 are zero.
inline void StoreExtended(void* slot, PortableExtended x) {
    const std::uint16_t zeros[3] = {};
    auto* bytes = static_cast<unsigned char*>(slot);
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &x.signExponent, 2);
    std::memcpy(bytes + 10, zeros, 6);
}

// a * b, rounded once (FMUL).
inline PortableExtended Multiply(PortableExtended a, PortableExtended b);
// a + b, rounded once (FADD).
inline PortableExtended Add(PortableExtended a, PortableExtended b);
// a - b (FSUB): a + (-b), except that a NaN b keeps its sign.
inline PortableExtended Subtract(PortableExtended a, PortableExtended b);
// sum + a * b with the product rounded first and the sum then: what
// `sum += a * b` gives on the x87 unit, not a fused multiply-add.
inline PortableExtended MultiplyAdd(PortableExtended sum, PortableExtended a, PortableExtended b);
// Exact (FLD m64); a signalling NaN comes back quiet, the payload in the
// significand's bits 11-61.
inline PortableExtended FromDouble(double d);
// Rounded to nearest double, ties to even (FSTP m64): double subnormals
// at their own spacing, overflow to infinity; a NaN keeps its sign and the
// top 51 bits of its payload and comes back quiet; refused encodings give
// the double indefinite NaN (sign set, 0x7ff8...).
inline double ToDouble(PortableExtended x);
// The sign flipped, for every encoding (FCHS).
inline PortableExtended Negate(PortableExtended x);

namespace portable_detail {

__extension__ typedef unsigned __int128 Uint128;

inline constexpr std::uint16_t kSignBit = kExtendedSignBit;
inline constexpr unsigned kExponentMask = kExtendedExponentMask;
inline constexpr int kBias = kExtendedExponentBias;

[[gnu::cold]] PortableExtended MultiplySlow(PortableExtended a, PortableExtended b);
[[gnu::cold]] PortableExtended AddSlow(PortableExtended a, PortableExtended b);
// Add(sum, Multiply(a, b)), for everything MultiplyAdd's fast path leaves.
[[gnu::cold]] PortableExtended MultiplyAddSlow(PortableExtended sum, PortableExtended a,
                                               PortableExtended b);
PortableExtended FromDoubleSlow(std::uint64_t bits);
double ToDoubleSlow(PortableExtended x);

// Whether a significand whose top 64 bits are hi, and whose bits below
// them are lo, rounds up: more than half an ulp, or half and hi odd.
inline std::uint64_t RoundsUp(std::uint64_t hi, std::uint64_t lo) {
    return (lo >> 63) & (static_cast<std::uint64_t>((lo << 1) != 0) | hi);
}

}  // namespace portable_detail

inline PortableExtended Negate(PortableExtended x) {
    x.signExponent ^= portable_detail::kSignBit;
    return x;
}

// The fast paths decide at their end, with one branch, whether the operands
// and the result were all ordinary; before that they compute without
// branches (the signs of a step's products are as good as random), with
// shifts that stay in range for any bits.

[[gnu::always_inline]] inline PortableExtended Multiply(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    const unsigned ea = a.signExponent & kExponentMask;
    const unsigned eb = b.signExponent & kExponentMask;
    // Both normal: exponent 1 ... 0x7ffe, integer bit set.
    const bool normalOperands =
        (ea - 1 < 0x7ffe) & (eb - 1 < 0x7ffe) & ((a.significand & b.significand) >> 63 != 0);
    const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;
    const auto productHigh = static_cast<std::uint64_t>(product >> 64);
    const auto productLow = static_cast<std::uint64_t>(product);
    // The product lies in [2^126, 2^128): bring its top bit to 127.
    const std::uint64_t top = productHigh >> 63;
    const std::uint64_t shift = top ^ 1;
    std::uint64_t hi = (productHigh << shift) | ((productLow >> 63) & shift);
    hi += RoundsUp(hi, productLow << shift);
    // Rounding up from all ones carries out: the significand becomes 2^63.
    const std::uint64_t carry = hi == 0;
    hi |= carry << 63;
    const int exponent = static_cast<int>(ea + eb + static_cast<unsigned>(top + carry)) - kBias;
    if (!normalOperands | (static_cast<unsigned>(exponent - 1) >= 0x7ffe)) [[unlikely]]
        return MultiplySlow(a, b);
    return {hi, static_cast<std::uint16_t>(((a.signExponent ^ b.signExponent) & kSignBit) |
                                           static_cast<unsigned>(exponent))};
}

[[gnu::always_inline]] inline PortableExtended Add(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    const unsigned ea = a.signExponent & kExponentMask;
    const unsigned eb = b.signExponent & kExponentMask;
    // The larger magnitude first, so that a difference is never negative.
    const bool swap = ((static_cast<Uint128>(ea) << 64) | a.significand) <
                      ((static_cast<Uint128>(eb) << 64) | b.significand);
    const std::uint64_t swapMask = -static_cast<std::uint64_t>(swap);
    const std::uint64_t significands = (a.significand ^ b.significand) & swapMask;
    const std::uint64_t big = a.significand ^ significands;
    const std::uint64_t small = b.significand ^ significands;
    const unsigned exponents = (ea ^ eb) & static_cast<unsigned>(swapMask);
    const unsigned bigExponent = ea ^ exponents;
    const unsigned shift = bigExponent - (eb ^ exponents);
    const unsigned sign =
        (a.signExponent ^ ((a.signExponent ^ b.signExponent) & swapMask)) & kSignBit;
    // Both normal (the smaller exponent at least 1, the larger at most
    // 0x7ffe), and at most 63 binades apart: then both fit in 128 bits with
    // the larger at bit 63, exactly, and a sum does not reach bit 128.
    const bool ordinary = (bigExponent < kExponentMask) & (bigExponent != shift) &
                          ((big & small) >> 63 != 0) & (shift < 64);
    const unsigned s = shift & 63;
    const std::uint64_t smallHigh = (small >> 1) >> s;
    const std::uint64_t smallLow = ((small << 63) >> s) | (((small >> 1) << 1) << (63 - s));
    const Uint128 negate =
        -static_cast<Uint128>(((a.signExponent ^ b.signExponent) & kSignBit) != 0);
    const Uint128 sum = ((static_cast<Uint128>(big >> 1) << 64) | (big << 63)) +
                        ((((static_cast<Uint128>(smallHigh) << 64) | smallLow) ^ negate) - negate);
    const auto sumHigh = static_cast<std::uint64_t>(sum >> 64);
    const auto sumLow = static_cast<std::uint64_t>(sum);
    // A cancellation of 64 bits or more (exact, and rare), a zero or a
    // subnormal result go the slow way too.
    const int leading = std::countl_zero(sumHigh | 1);
    std::uint64_t hi = (sumHigh << leading) | ((sumLow >> (63 - leading)) >> 1);
    hi += RoundsUp(hi, sumLow << leading);
    const std::uint64_t carry = hi == 0;
    hi |= carry << 63;
    const int exponent = static_cast<int>(bigExponent + static_cast<unsigned>(carry)) + 1 - leading;
    if (!ordinary | (sumHigh == 0) | (static_cast<unsigned>(exponent - 1) >= 0x7ffe)) [[unlikely]]
        return AddSlow(a, b);
    return {hi, static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent))};
}

inline PortableExtended Subtract(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    const bool nan = (b.signExponent & kExponentMask) == kExponentMask &&
                     (b.significand << 1) != 0 && (b.significand >> 63) != 0;
    return Add(a, nan ? b : Negate(b));
}

// One pass over both roundings: the product rounded to 64 bits as Multiply
// does, then added to the sum as Add does, the values kept unpacked in
// between. Only three normal operands with a normal product and a normal
// sum stay here, at most 63 binades apart; every other case, an exact zero
// sum included, goes out of line to Add(sum, Multiply(a, b)).
[[gnu::always_inline]] inline PortableExtended MultiplyAdd(PortableExtended sum, PortableExtended a,
                                                           PortableExtended b) {
    using namespace portable_detail;
    // 64-bit words with explicit carries: gcc keeps them in registers,
    // 128-bit temporaries it spills. Selections by masks, not branches: the
    // operands' order and the product's binade are as good as random.
    constexpr std::uint64_t kHalf = (std::uint64_t{1} << 63) - 1;
    const unsigned ea = a.signExponent & kExponentMask;
    const unsigned eb = b.signExponent & kExponentMask;
    const unsigned es = sum.signExponent & kExponentMask;
    // The product in [2^126, 2^128), rounded at bit 64 or 63 by adding half
    // an ulp less one and the last bit kept (ties to even), then its top 64
    // bits. Only a product below 2^127 can carry, to 2^127: p wraps to 0.
    const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;
    const auto productHigh = static_cast<std::uint64_t>(product >> 64);
    const auto productLow = static_cast<std::uint64_t>(product);
    const std::uint64_t top = productHigh >> 63;
    const std::uint64_t low = top ^ 1;
    const std::uint64_t productIncrement =
        (kHalf >> low) + ((productHigh & top) | ((productLow >> 63) & low));
    const std::uint64_t roundedLow = productLow + productIncrement;
    const std::uint64_t roundedHigh = productHigh + (roundedLow < productIncrement);
    std::uint64_t p = (roundedHigh << low) | ((roundedLow >> 63) & low);
    const unsigned productCarry = p == 0;
    p |= static_cast<std::uint64_t>(productCarry) << 63;
    // Wraps for products below the normal range, which the check catches.
    const unsigned ep = ea + eb + static_cast<unsigned>(top) + productCarry - kBias;
    const unsigned sumSign = sum.signExponent & kSignBit;
    const unsigned productSign = (a.signExponent ^ b.signExponent) & kSignBit;
    // The larger magnitude first, so that a difference is never negative.
    const bool swap = ((static_cast<Uint128>(es) << 64) | sum.significand) <
                      ((static_cast<Uint128>(ep) << 64) | p);
    const std::uint64_t swapMask = -static_cast<std::uint64_t>(swap);
    const std::uint64_t significands = (sum.significand ^ p) & swapMask;
    const std::uint64_t big = sum.significand ^ significands;
    const std::uint64_t small = p ^ significands;
    const unsigned exponents = (es ^ ep) & static_cast<unsigned>(swapMask);
    const unsigned bigExponent = es ^ exponents;
    const unsigned shift = bigExponent - (ep ^ exponents);
    const unsigned sign = sumSign ^ ((sumSign ^ productSign) & static_cast<unsigned>(swapMask));
    const bool ordinary =
        (ea - 1 < 0x7ffe) & (eb - 1 < 0x7ffe) & (es - 1 < 0x7ffe) & (ep - 1 < 0x7ffe) &
        ((a.significand & b.significand & sum.significand) >> 63 != 0) & (shift < 64);
    // Both at bit 126 and below of 128 bits, exactly, as in Add; a
    // difference adds the small one's complement and one.
    const unsigned s = shift & 63;
    const std::uint64_t negate = -static_cast<std::uint64_t>(sumSign != productSign);
    const std::uint64_t smallHigh = ((small >> 1) >> s) ^ negate;
    const std::uint64_t smallLow = (small << (63 - s)) ^ negate;
    const std::uint64_t bigLow = big << 63;
    const std::uint64_t partLow = bigLow + smallLow;
    const std::uint64_t totalLow = partLow - negate;
    const std::uint64_t totalHigh =
        (big >> 1) + smallHigh + (partLow < bigLow) + (totalLow < partLow);
    const int leading = std::countl_zero(totalHigh | 1);
    const std::uint64_t normalHigh = (totalHigh << leading) | ((totalLow >> 1) >> (63 - leading));
    const std::uint64_t normalLow = totalLow << leading;
    const std::uint64_t increment = kHalf + (normalHigh & 1);
    const std::uint64_t hi = normalHigh + (normalLow + increment < increment);
    const unsigned carry = hi == 0;
    const int exponent = static_cast<int>(bigExponent + carry) + 1 - leading;
    if (!ordinary | (totalHigh == 0) | (static_cast<unsigned>(exponent - 1) >= 0x7ffe)) [[unlikely]]
        return MultiplyAddSlow(sum, a, b);
    return {hi | (static_cast<std::uint64_t>(carry) << 63),
            static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent))};
}

// The kernel's form of an operand: the three fields of the 80-bit format
// apart, decoded once. Any encoding unpacks and packs back to itself; the
// scaled sums below take normal values only (exponent 1 ... 0x7ffe,
// integer bit set).
struct UnpackedExtended {
    std::uint64_t significand = 0;
    std::uint64_t exponent = 0;  // biased, 0 ... 0x7fff
    std::uint64_t sign = 0;      // 0, or all ones when the sign bit is set

    friend bool operator==(const UnpackedExtended&, const UnpackedExtended&) = default;
};

inline UnpackedExtended Unpack(PortableExtended x) {
    return {x.significand, x.signExponent & portable_detail::kExponentMask,
            0 - static_cast<std::uint64_t>(x.signExponent >> 15)};
}

inline PortableExtended Pack(UnpackedExtended x) {
    return {x.significand,
            static_cast<std::uint16_t>((x.sign & portable_detail::kSignBit) | x.exponent)};
}

namespace portable_detail {

// The top 64 bits of hi:lo rounded to nearest, ties to even, hi's top bit
// set; 0 when the rounding carries out. (lo + half - 1 + the last bit kept
// carries exactly when the bits below are more than half, or half with an
// odd last bit.)
[[gnu::always_inline]] inline std::uint64_t RoundedTop(std::uint64_t hi, std::uint64_t lo) {
    const std::uint64_t increment = ((std::uint64_t{1} << 63) - 1) + (hi & 1);
    return hi + static_cast<std::uint64_t>(lo + increment < increment);
}

// The product of two normal significands rounded to 64 bits (0 when the
// rounding carries out), and all ones in `top` when it reached 2^127 before
// the rounding (then its exponent is one more). Masks, not selections: gcc
// makes branches of some of those, and which binade a product falls in is
// as good as random.
struct RoundedProduct {
    std::uint64_t significand;
    std::uint64_t top;
};

[[gnu::always_inline]] inline RoundedProduct RoundProduct(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = static_cast<Uint128>(a) * b;
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const auto low = static_cast<std::uint64_t>(product);
    // In [2^126, 2^128): the top bit at 127 as it is, or brought there by
    // adding the product to itself.
    const std::uint64_t top = 0 - (high >> 63);
    const std::uint64_t normalHigh = high + ((high + (low >> 63)) & ~top);
    const std::uint64_t normalLow = low + (low & ~top);
    return {RoundedTop(normalHigh, normalLow), top};
}

}  // namespace portable_detail

// A sum held exactly as a two's complement integer T of 128 bits (high,
// low), in units of 2^(base - 2 * 16383 - 63): the form of the kernel's
// chains. Adding a product is then an integer addition, and the rounding
// to 64 bits a mask at the sum's own last place, with no alignment of the
// larger term, no normalisation and no signs apart. A product a * b lands
// at a.exponent + b.exponent (+ 1 when its significands' product reaches
// 2^127) - base bits above the unit.
//
// The rules: a scaled sum is always a value of the 80-bit format, with
// 2^64 <= |T| <= 2^126 (so that its last place, 2^(msb - 63), is at least
// the unit); base lies in kScaledBaseLowest ... kScaledBaseHighest, so that
// every such value is normal; a and b are normal with a normal product.
struct ScaledSum {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend bool operator==(const ScaledSum&, const ScaledSum&) = default;
};

inline constexpr std::uint64_t kScaledBaseLowest = kExtendedExponentBias;
inline constexpr std::uint64_t kScaledBaseHighest = kExtendedExponentBias + 0x7ffe - 63;

// The product a * b rounded (Multiply) as a scaled sum: false when it does
// not land 1 ... 62 bits above the unit, or its rounding carries into the
// next binade.
[[gnu::always_inline]] inline bool ScaledProduct(ScaledSum& product, UnpackedExtended a,
                                                 UnpackedExtended b, std::uint64_t base);
// sum + a * b, both rounded, as MultiplyAdd. False, sum as it was, for
// what it leaves to MultiplyAdd: a product more than 62 bits above the
// unit, or below it and not small enough to leave the sum as it is (less
// than a quarter of its last place), a product rounding that carries out,
// and a result below 2^64 units (a deep cancellation, an exact zero) or
// above 2^126 - 2^62 (which might round up past 2^126).
[[gnu::always_inline]] inline bool MultiplyAddScaled(ScaledSum& sum, UnpackedExtended a,
                                                     UnpackedExtended b, std::uint64_t base);
// x as a scaled sum, exactly: false when it is not normal or its T would
// not lie in 2^64 ... 2^126 (for tests).
inline bool ToScaled(ScaledSum& scaled, PortableExtended x, std::uint64_t base);
// The value of a scaled sum.
inline PortableExtended FromScaled(ScaledSum sum, std::uint64_t base);

inline bool ScaledProduct(ScaledSum& product, UnpackedExtended a, UnpackedExtended b,
                          std::uint64_t base) {
    using namespace portable_detail;
    const RoundedProduct rounded = RoundProduct(a.significand, b.significand);
    const std::uint64_t p = rounded.significand;
    const std::uint64_t shift = a.exponent + b.exponent - rounded.top - base;
    if ((p == 0) | (shift - 1 > 61)) [[unlikely]]
        return false;
    const std::uint64_t negate = a.sign ^ b.sign;
    const std::uint64_t low = p << shift;
    const std::uint64_t high = (p >> 1) >> (shift ^ 63);
    // -T is ~T + 1.
    const std::uint64_t negatedLow = (low ^ negate) - negate;
    product = {(high ^ negate) + static_cast<std::uint64_t>(negatedLow < (low ^ negate)),
               negatedLow};
    return true;
}

inline bool MultiplyAddScaled(ScaledSum& sum, UnpackedExtended a, UnpackedExtended b,
                              std::uint64_t base) {
    using namespace portable_detail;
    const RoundedProduct rounded = RoundProduct(a.significand, b.significand);
    const std::uint64_t p = rounded.significand;
    if (p == 0) [[unlikely]]
        return false;
    const std::uint64_t shift = a.exponent + b.exponent - rounded.top - base;
    if (shift > 62) [[unlikely]] {
        if (static_cast<std::int64_t>(shift) >= 0) return false;
        // Below the unit: |p| 2^shift < 2^(64 + shift). Less than a quarter
        // of the sum's last place 2^k, it cannot move the sum off itself,
        // nor below a power of two to the neighbour half a place down.
        const std::uint64_t magnitudeHigh =
            sum.high ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(sum.high) >> 63);
        const auto last = static_cast<std::int64_t>(64 - std::countl_zero(magnitudeHigh | 1));
        return static_cast<std::int64_t>(shift) + 66 <= last;
    }
    // ~(~T + P) is T - P.
    const std::uint64_t negate = a.sign ^ b.sign;
    const std::uint64_t productLow = p << shift;
    const std::uint64_t productHigh = (p >> 1) >> (shift ^ 63);
    const std::uint64_t partLow = (sum.low ^ negate) + productLow;
    const std::uint64_t totalLow = partLow ^ negate;
    const std::uint64_t totalHigh =
        ((sum.high ^ negate) + productHigh + static_cast<std::uint64_t>(partLow < productLow)) ^
        negate;
    // The magnitude's top bit, found in T's bits flipped when it is
    // negative: that is |T| - 1 then, whose top bit is |T|'s unless |T| is
    // a power of two, which the rounding below leaves alone at any place.
    const std::uint64_t magnitudeHigh =
        totalHigh ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(totalHigh) >> 63);
    if (magnitudeHigh == 0) [[unlikely]]
        return false;
    const auto leading = static_cast<unsigned>(std::countl_zero(magnitudeHigh));
    if (leading < 2) [[unlikely]]
        return false;
    // The last place 2^k, k = 64 - leading in 1 ... 62; below it the bits
    // `mask`. Rounded to nearest, ties to even, by adding half a place less
    // one and the last place's bit, then clearing: floor division, which
    // gives the same for negative T as for its magnitude.
    const std::uint64_t mask = ~std::uint64_t{0} >> leading;
    const std::uint64_t increment = (mask >> 1) + ((totalLow >> ((0 - leading) & 63)) & 1);
    const std::uint64_t roundedLow = totalLow + increment;
    sum = {totalHigh + static_cast<std::uint64_t>(roundedLow < increment), roundedLow & ~mask};
    return true;
}

inline bool ToScaled(ScaledSum& scaled, PortableExtended x, std::uint64_t base) {
    using namespace portable_detail;
    const UnpackedExtended u = Unpack(x);
    const std::uint64_t shift = u.exponent + kBias - base;
    if (u.exponent - 1 >= 0x7ffe || (u.significand >> 63) == 0 || shift - 1 > 61) return false;
    const std::uint64_t low = u.significand << shift;
    const std::uint64_t high = (u.significand >> 1) >> (shift ^ 63);
    const std::uint64_t negatedLow = (low ^ u.sign) - u.sign;
    scaled = {(high ^ u.sign) + static_cast<std::uint64_t>(negatedLow < (low ^ u.sign)),
              negatedLow};
    return true;
}

inline PortableExtended FromScaled(ScaledSum sum, std::uint64_t base) {
    using namespace portable_detail;
    const std::uint64_t negative = 0 - (sum.high >> 63);
    // |T|: its bits flipped and one added when negative.
    const std::uint64_t flippedLow = sum.low ^ negative;
    const std::uint64_t low = flippedLow - negative;
    const std::uint64_t high = (sum.high ^ negative) + static_cast<std::uint64_t>(low < flippedLow);
    // high lies in 1 ... 2^62.
    const auto leading = static_cast<unsigned>(std::countl_zero(high));
    const std::uint64_t significand = (high << leading) | (low >> (64 - leading));
    return {significand,
            static_cast<std::uint16_t>((negative & kSignBit) | (base - kBias + 64 - leading))};
}

inline PortableExtended FromDouble(double d) {
    using namespace portable_detail;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7ff;
    if (exponent - 1 >= 0x7fe) [[unlikely]]
        return FromDoubleSlow(bits);
    return {(std::uint64_t{1} << 63) | (bits << 11),
            static_cast<std::uint16_t>(((bits >> 48) & kSignBit) | (exponent - 1023 + kBias))};
}

inline double ToDouble(PortableExtended x) {
    using namespace portable_detail;
    const unsigned exponent = x.signExponent & kExponentMask;
    // Normal in both formats: 2^-1022 up to the largest double's binade.
    constexpr unsigned kLowest = kBias - 1022;
    constexpr unsigned kHighest = kBias + 1023;
    if ((exponent - kLowest > kHighest - kLowest) | (x.significand >> 63 == 0)) [[unlikely]]
        return ToDoubleSlow(x);
    // 53 bits of 64; the rounding may carry into the exponent, and past the
    // largest double into infinity, which the addition does by itself.
    const std::uint64_t mantissa =
        (x.significand >> 11) + RoundsUp(x.significand >> 11, x.significand << 53);
    const std::uint64_t bits = (static_cast<std::uint64_t>(exponent - kLowest) << 52) + mantissa;
    return std::bit_cast<double>(bits |
                                 (static_cast<std::uint64_t>(x.signExponent & kSignBit) << 48));
}

}  // namespace QTX
