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

namespace QTX {

struct PortableExtended {
    std::uint64_t significand = 0;   // bit 63 the explicit integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, bits 0-14 the biased exponent

    friend bool operator==(const PortableExtended&, const PortableExtended&) = default;
};

inline constexpr std::size_t kExtendedSlotBytes = 16;

static_assert(std::endian::native == std::endian::little,
              "the slot layout is read and written with the CPU's own byte order");

inline PortableExtended LoadExtended(const void* slot) {
    PortableExtended x;
    std::memcpy(&x.significand, slot, 8);
    std::memcpy(&x.signExponent, static_cast<const unsigned char*>(slot) + 8, 2);
    return x;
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

inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr unsigned kExponentMask = 0x7fff;
inline constexpr int kBias = 16383;

PortableExtended MultiplySlow(PortableExtended a, PortableExtended b);
PortableExtended AddSlow(PortableExtended a, PortableExtended b);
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

inline PortableExtended Multiply(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    const unsigned ea = a.signExponent & kExponentMask;
    const unsigned eb = b.signExponent & kExponentMask;
    // Both normal: exponent 1 ... 0x7ffe, integer bit set.
    if ((ea - 1 >= 0x7ffe) | (eb - 1 >= 0x7ffe) | ((a.significand & b.significand) >> 63 == 0))
        [[unlikely]]
        return MultiplySlow(a, b);
    const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;
    // The product lies in [2^126, 2^128): bring its top bit to 127.
    const unsigned top = static_cast<unsigned>(product >> 127);
    const Uint128 normal = product << (top ^ 1);
    std::uint64_t hi = static_cast<std::uint64_t>(normal >> 64);
    hi += RoundsUp(hi, static_cast<std::uint64_t>(normal));
    // Rounding up from all ones carries out: the significand becomes 2^63.
    const std::uint64_t carry = hi == 0;
    hi |= carry << 63;
    const int exponent = static_cast<int>(ea + eb + top + carry) - kBias;
    if (static_cast<unsigned>(exponent - 1) >= 0x7ffe) [[unlikely]]
        return MultiplySlow(a, b);
    return {hi, static_cast<std::uint16_t>(((a.signExponent ^ b.signExponent) & kSignBit) |
                                           static_cast<unsigned>(exponent))};
}

inline PortableExtended Add(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    unsigned ea = a.signExponent & kExponentMask;
    unsigned eb = b.signExponent & kExponentMask;
    // Finite and not refused: zeros, denormals and pseudo-denormals count
    // as exponent 1 with the significand as it is.
    const bool finite = (ea < kExponentMask) & (eb < kExponentMask) &
                        ((a.significand >> 63) | (ea == 0)) & ((b.significand >> 63) | (eb == 0));
    if (!finite) [[unlikely]]
        return AddSlow(a, b);
    ea += ea == 0;
    eb += eb == 0;
    // The larger magnitude first, so that a difference is never negative.
    const bool swap = ((static_cast<Uint128>(ea) << 64) | a.significand) <
                      ((static_cast<Uint128>(eb) << 64) | b.significand);
    const std::uint64_t bigSignificand = swap ? b.significand : a.significand;
    const std::uint64_t smallSignificand = swap ? a.significand : b.significand;
    const unsigned bigExponent = swap ? eb : ea;
    const unsigned shift = bigExponent - (swap ? ea : eb);
    const std::uint16_t sign = (swap ? b.signExponent : a.signExponent) & kSignBit;
    // Both at bit 62 of 128, the smaller one shifted down with the bits it
    // loses kept as one sticky bit: 62 bits below the significand decide the
    // rounding exactly, and a sum does not reach bit 127.
    const Uint128 big = static_cast<Uint128>(bigSignificand) << 62;
    const Uint128 smallFull = static_cast<Uint128>(smallSignificand) << 62;
    const unsigned smallShift = shift < 127 ? shift : 127;
    Uint128 small = smallFull >> smallShift;
    small |= (small << smallShift) != smallFull;
    const bool subtract = ((a.signExponent ^ b.signExponent) & kSignBit) != 0;
    const Uint128 sum = subtract ? big - small : big + small;
    // A cancellation of 64 bits or more (exact, and rare), a zero or a
    // subnormal result go the slow way.
    const std::uint64_t sumHigh = static_cast<std::uint64_t>(sum >> 64);
    const int leading = std::countl_zero(sumHigh);
    const Uint128 normal = sum << (leading & 63);
    std::uint64_t hi = static_cast<std::uint64_t>(normal >> 64);
    hi += RoundsUp(hi, static_cast<std::uint64_t>(normal));
    const std::uint64_t carry = hi == 0;
    hi |= carry << 63;
    const int exponent = static_cast<int>(bigExponent + carry) + 2 - leading;
    if ((sumHigh == 0) | (static_cast<unsigned>(exponent - 1) >= 0x7ffe)) [[unlikely]]
        return AddSlow(a, b);
    return {hi, static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent))};
}

inline PortableExtended Subtract(PortableExtended a, PortableExtended b) {
    using namespace portable_detail;
    const bool nan = (b.signExponent & kExponentMask) == kExponentMask && (b.significand << 1) != 0 &&
                     (b.significand >> 63) != 0;
    return Add(a, nan ? b : Negate(b));
}

inline PortableExtended MultiplyAdd(PortableExtended sum, PortableExtended a, PortableExtended b) {
    return Add(sum, Multiply(a, b));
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
    const std::uint64_t mantissa = (x.significand >> 11) + RoundsUp(x.significand >> 11, x.significand << 53);
    const std::uint64_t bits = (static_cast<std::uint64_t>(exponent - kLowest) << 52) + mantissa;
    return std::bit_cast<double>(bits | (static_cast<std::uint64_t>(x.signExponent & kSignBit) << 48));
}

}  // namespace QTX
