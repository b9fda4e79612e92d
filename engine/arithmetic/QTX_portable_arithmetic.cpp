#include "QTX_portable_arithmetic.h"

// The slow paths: special operands and results that are not normal. Each
// finite case is computed exactly and rounded once by RoundToExtended.

namespace QTX::portable_detail {

namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr PortableExtended kIndefinite{kIntegerBit | kQuietBit, 0xffff};
constexpr std::uint64_t kDoubleIndefinite = 0xfff8000000000000;

unsigned ExponentOf(PortableExtended x) { return x.signExponent & kExponentMask; }
std::uint16_t SignOf(PortableExtended x) { return x.signExponent & kSignBit; }

// Exponent not 0 with the integer bit clear: unnormals, pseudo-infinities
// and pseudo-NaNs, which the unit refuses as operands.
bool IsRefused(PortableExtended x) { return ExponentOf(x) != 0 && (x.significand >> 63) == 0; }
bool IsNaN(PortableExtended x) {
    return ExponentOf(x) == kExponentMask && (x.significand << 1) != 0 && !IsRefused(x);
}
bool IsInfinity(PortableExtended x) {
    return ExponentOf(x) == kExponentMask && x.significand == kIntegerBit;
}
bool IsZero(PortableExtended x) { return ExponentOf(x) == 0 && x.significand == 0; }

PortableExtended Infinity(std::uint16_t sign) {
    return {kIntegerBit, static_cast<std::uint16_t>(sign | 0x7fff)};
}
PortableExtended Zero(std::uint16_t sign) { return {0, sign}; }

// At least one of a and b is a NaN, neither is refused.
PortableExtended PickNaN(PortableExtended a, PortableExtended b) {
    PortableExtended nan;
    if (!IsNaN(b)) {
        nan = a;
    } else if (!IsNaN(a)) {
        nan = b;
    } else if (a.significand != b.significand) {
        nan = a.significand > b.significand ? a : b;
    } else {
        nan = {a.significand,
               static_cast<std::uint16_t>(0x7fff | (a.signExponent & b.signExponent & kSignBit))};
    }
    nan.significand |= kQuietBit;
    return nan;
}

// The bits shifted out of value kept as one sticky bit at the bottom.
Uint128 ShiftRightSticky(Uint128 value, unsigned shift) {
    if (shift == 0) return value;
    if (shift >= 128) return value != 0;
    return (value >> shift) | static_cast<Uint128>((value << (128 - shift)) != 0);
}

int LeadingZeros(Uint128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// magnitude * 2^(exponent - kBias - 127) rounded to Extended, magnitude not
// 0: exponent is the biased exponent the value has when bit 127 is its top.
PortableExtended RoundToExtended(std::uint16_t sign, Uint128 magnitude, int exponent) {
    const int leading = LeadingZeros(magnitude);
    magnitude <<= leading;
    exponent -= leading;
    if (exponent < 1) {
        // Below the normal range the spacing stays that of exponent 1.
        magnitude = ShiftRightSticky(magnitude, static_cast<unsigned>(1 - exponent));
        std::uint64_t hi = static_cast<std::uint64_t>(magnitude >> 64);
        hi += RoundsUp(hi, static_cast<std::uint64_t>(magnitude));
        // Rounded up to 2^-16382 it is the smallest normal.
        return {hi, static_cast<std::uint16_t>(sign | (hi >> 63))};
    }
    std::uint64_t hi = static_cast<std::uint64_t>(magnitude >> 64);
    hi += RoundsUp(hi, static_cast<std::uint64_t>(magnitude));
    if (hi == 0) {
        hi = kIntegerBit;
        ++exponent;
    }
    if (exponent >= static_cast<int>(kExponentMask)) return Infinity(sign);
    return {hi, static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent))};
}

// The exponent a finite operand's significand counts with: denormals and
// pseudo-denormals have the spacing of exponent 1.
int EffectiveExponent(PortableExtended x) {
    const unsigned e = ExponentOf(x);
    return static_cast<int>(e + (e == 0));
}

}  // namespace

PortableExtended MultiplySlow(PortableExtended a, PortableExtended b) {
    if (IsRefused(a) || IsRefused(b)) return kIndefinite;
    if (IsNaN(a) || IsNaN(b)) return PickNaN(a, b);
    const auto sign = static_cast<std::uint16_t>(SignOf(a) ^ SignOf(b));
    if (IsInfinity(a) || IsInfinity(b)) {
        if (IsZero(a) || IsZero(b)) return kIndefinite;
        return Infinity(sign);
    }
    if (IsZero(a) || IsZero(b)) return Zero(sign);
    const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;
    return RoundToExtended(sign, product, EffectiveExponent(a) + EffectiveExponent(b) - kBias + 1);
}

PortableExtended AddSlow(PortableExtended a, PortableExtended b) {
    if (IsRefused(a) || IsRefused(b)) return kIndefinite;
    if (IsNaN(a) || IsNaN(b)) return PickNaN(a, b);
    if (IsInfinity(a) || IsInfinity(b)) {
        if (IsInfinity(a) && IsInfinity(b) && SignOf(a) != SignOf(b)) return kIndefinite;
        return IsInfinity(a) ? a : b;
    }
    if (IsZero(a) && IsZero(b)) return Zero(SignOf(a) & SignOf(b));
    const int ea = EffectiveExponent(a);
    const int eb = EffectiveExponent(b);
    const bool swap = ea < eb || (ea == eb && a.significand < b.significand);
    const PortableExtended big = swap ? b : a;
    const PortableExtended small = swap ? a : b;
    const int bigExponent = swap ? eb : ea;
    const Uint128 bigMagnitude = static_cast<Uint128>(big.significand) << 62;
    const Uint128 smallMagnitude =
        ShiftRightSticky(static_cast<Uint128>(small.significand) << 62,
                         static_cast<unsigned>(bigExponent - (swap ? ea : eb)));
    const Uint128 sum =
        SignOf(a) != SignOf(b) ? bigMagnitude - smallMagnitude : bigMagnitude + smallMagnitude;
    // An exact cancellation rounds to +0.
    if (sum == 0) return Zero(0);
    return RoundToExtended(SignOf(big), sum, bigExponent + 2);
}

PortableExtended MultiplyAddSlow(PortableExtended sum, PortableExtended a, PortableExtended b) {
    return Add(sum, Multiply(a, b));
}

PortableExtended FromDoubleSlow(std::uint64_t bits) {
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & kSignBit);
    const std::uint64_t fraction = bits & 0x000fffffffffffff;
    if ((bits >> 52 & 0x7ff) == 0x7ff) {
        if (fraction == 0) return Infinity(sign);
        return {kIntegerBit | kQuietBit | (fraction << 11),
                static_cast<std::uint16_t>(sign | 0x7fff)};
    }
    if (fraction == 0) return Zero(sign);
    // A double subnormal, fraction * 2^-1074, is normal here.
    const int leading = std::countl_zero(fraction);
    return {fraction << leading,
            static_cast<std::uint16_t>(sign | static_cast<unsigned>(kBias + 63 - 1074 - leading))};
}

double ToDoubleSlow(PortableExtended x) {
    const std::uint64_t sign = static_cast<std::uint64_t>(SignOf(x)) << 48;
    if (IsRefused(x)) return std::bit_cast<double>(kDoubleIndefinite);
    if (IsNaN(x)) {
        const std::uint64_t payload = (x.significand << 1) >> 12;
        return std::bit_cast<double>(sign | 0x7ff8000000000000 | payload);
    }
    if (IsInfinity(x)) return std::bit_cast<double>(sign | 0x7ff0000000000000);
    if (x.significand == 0) return std::bit_cast<double>(sign);
    // x = significand * 2^(e - kBias - 63) with the significand normalised;
    // as a double its biased exponent is e - kBias + 1023.
    const int leading = std::countl_zero(x.significand);
    const std::uint64_t significand = x.significand << leading;
    const int exponent = EffectiveExponent(x) - leading - kBias + 1023;
    // Below 2^-1022 the spacing stays 2^-1074: 11 + (1 - exponent) bits go.
    const unsigned drop = exponent < 1 ? static_cast<unsigned>(11 + 1 - exponent) : 11;
    std::uint64_t mantissa;
    if (drop >= 65) {
        mantissa = 0;
    } else if (drop == 64) {
        mantissa = RoundsUp(0, significand);
    } else {
        mantissa =
            (significand >> drop) + RoundsUp(significand >> drop, significand << (64 - drop));
    }
    // A subnormal mantissa that rounds up to 2^52 is the smallest normal,
    // and a normal one that carries moves into the next binade, up to
    // infinity, by the addition itself.
    const std::uint64_t biased = exponent < 1 ? 0 : static_cast<std::uint64_t>(exponent - 1);
    if (exponent >= 0x7ff) return std::bit_cast<double>(sign | 0x7ff0000000000000);
    return std::bit_cast<double>(sign | ((biased << 52) + mantissa));
}

}  // namespace QTX::portable_detail
