#include "edge_values.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Magnitudes only; the anchor byte gives the sign.
const double kDoubleAnchors[] = {
    0.0,
    DBL_MIN,    // below: the double subnormals
    0x1p-1011,  // lowest exponent the fast step splits into a pair of doubles
    0x1p-537,   // its square is near the bottom of the double range
    1.0,
    0x1p512,                  // its square is just past the double range
    DBL_MAX / 2,              // two forward levels over a constant signal double it
    0x1.6a09e667f3bcbp+1023,  // DBL_MAX / sqrt(2): one step over a constant pair lands near 2^1024
    0x1p1023,
    DBL_MAX,
    HUGE_VAL,  // above: the signalling NaN payloads
    std::numeric_limits<double>::quiet_NaN(),
};

const Extended kExtendedAnchors[] = {
    0.0L,
    LDBL_MIN,  // 2^-16382; below: the Extended subnormals
    0x1p-1074L,
    0x1p-1022L,
    0x1p-1011L,
    1.0L,
    0x1p1023L,
    DBL_MAX,
    static_cast<Extended>(DBL_MAX) + 0x1p970L,  // rounds to infinity as a double
    0x1p1024L,
    LDBL_MAX,
    HUGE_VALL,  // above: the signalling NaN payloads
    std::numeric_limits<Extended>::quiet_NaN(),
};

// Special doubles, picked directly (s < 64).
const double kSpecialValues[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    0.5,
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),  // signalling NaN
    std::bit_cast<double>(std::uint64_t{0xfff8dead0000beef}),  // NaN with a payload
    HUGE_VAL,
    -HUGE_VAL,
    DBL_MAX,
    -DBL_MAX,
    std::nextafter(DBL_MAX, 0.0),
    1.5e308,
    -1.5e308,
    0x1p1023,
    DBL_MIN,
    -DBL_MIN,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    3 * std::numeric_limits<double>::denorm_min(),
    0x1.fffffffffffffp-1023,  // largest subnormal
    DBL_EPSILON,
    1.0 + DBL_EPSILON,
    0x1p-537,
    1e300,
};

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// An Extended magnitude as its place on the number line: consecutive
// encodings, subnormals included, have consecutive ordinals.
__extension__ typedef unsigned __int128 Ordinal;
constexpr Ordinal kLastOrdinal = (Ordinal{0x7fff} << 63) + (kIntegerBit - 1);

Ordinal ToOrdinal(Extended x) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    const unsigned exponent = signAndExponent & 0x7fffu;
    if (exponent == 0) return significand;
    return (Ordinal{exponent} << 63) + (significand - kIntegerBit);
}

Extended FromOrdinal(Ordinal ordinal, bool negative) {
    const auto exponent = static_cast<std::uint16_t>(ordinal >> 63);
    std::uint64_t significand = static_cast<std::uint64_t>(ordinal) & (kIntegerBit - 1);
    if (exponent != 0) significand |= kIntegerBit;
    return CanonicalExtended(significand,
                             static_cast<std::uint16_t>(exponent | (negative ? 0x8000u : 0u)));
}

// start moved by offset, held within 0 ... last.
template <class Place>
Place Offset(Place start, std::int8_t offset, Place last) {
    if (offset < 0)
        return start < static_cast<Place>(-offset) ? 0 : start - static_cast<Place>(-offset);
    return last - start < static_cast<Place>(offset) ? last : start + static_cast<Place>(offset);
}

}  // namespace

Extended CanonicalExtended(std::uint64_t significand, std::uint16_t signAndExponent) {
    if ((signAndExponent & 0x7fffu) != 0)
        significand |= kIntegerBit;
    else
        significand &= ~kIntegerBit;
    Extended x = 0.0L;
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signAndExponent, 2);
    return x;
}

double EdgeDouble(std::uint8_t anchor, std::int8_t offset) {
    constexpr auto count = static_cast<unsigned>(std::size(kDoubleAnchors));
    // The bits of a non-negative double are its place on the number line.
    const std::uint64_t start = std::bit_cast<std::uint64_t>(kDoubleAnchors[anchor % count]);
    constexpr std::uint64_t kLast = 0x7fffffffffffffff;
    const std::uint64_t magnitude = Offset<std::uint64_t>(start, offset, kLast);
    const std::uint64_t sign = (anchor & 0x80) ? kIntegerBit : 0;
    return std::bit_cast<double>(magnitude | sign);
}

Extended EdgeExtended(std::uint8_t anchor, std::int8_t offset) {
    constexpr auto count = static_cast<unsigned>(std::size(kExtendedAnchors));
    const Ordinal start = ToOrdinal(kExtendedAnchors[anchor % count]);
    return FromOrdinal(Offset<Ordinal>(start, offset, kLastOrdinal), (anchor / count) & 1);
}

double DrawDouble(ByteReader& in) {
    const std::uint8_t s = in.Byte();
    if (s < 64) return kSpecialValues[s % std::size(kSpecialValues)];
    if (s < 112) {
        const std::uint8_t anchor = in.Byte();
        return EdgeDouble(anchor, static_cast<std::int8_t>(in.Byte()));
    }
    if (s < 128) return s - 120;
    return in.Double();
}

Extended DrawExtended(ByteReader& in) {
    const std::uint8_t s = in.Byte();
    if (s < 192) return EdgeExtended(s, static_cast<std::int8_t>(in.Byte()));
    if (s < 224) return s - 208;
    const std::uint64_t significand = in.Bits(8);
    return CanonicalExtended(significand, static_cast<std::uint16_t>(in.Bits(2)));
}
