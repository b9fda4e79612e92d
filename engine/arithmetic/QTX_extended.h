#pragma once

#include <limits>

// The engine keeps its buffer and its filters in x87 extended precision and
// rounds every product and every sum to it: a 64-bit significand with an
// explicit integer bit, then the sign and a 15-bit exponent, in a 16-byte
// slot. A buffer's bytes are the same on every CPU.

#if defined(__x86_64__)

// On x86-64 that is long double.
using Extended = long double;
#define QTX_EXTENDED_IS_LONG_DOUBLE 1

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::is_iec559,
              "Extended must be IEEE-style binary floating point");

#else

#include <bit>
#include <cstdint>

// Elsewhere it is storage only, the x87's bytes in a little-endian slot; the
// engine computes on them with the integer code of QTX_portable_arithmetic.h.
// The conversions below are exact: from double, to and from long double
// (IEEE binary128 on 64-bit ARM, which holds every Extended value exactly).
// Like a long double on x86-64, a slot is 16 bytes, 16-aligned, the six
// bytes after the value unused and zero.
static_assert(std::endian::native == std::endian::little, "Extended slots are little-endian");
static_assert(std::numeric_limits<long double>::digits == 113 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be IEEE binary128 where Extended is not long double");

struct alignas(16) Extended {
    std::uint64_t significand = 0;   // bit 63 is the integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, then the biased exponent
    std::uint16_t unused[3] = {};

    constexpr Extended() = default;
    // A long double literal, rounded as on x86-64: the filter tables (whose
    // literals are exact) and the tests' constants read the same. Only at
    // compile time: long double arithmetic has no place in Extended values.
    consteval Extended(long double value) : Extended(FromLiteral(value)) {}
    constexpr explicit Extended(double value)
        : Extended(FromQuad(static_cast<long double>(value))) {}

    // The exact value; the x87's invalid encodings (unnormals, pseudo-NaN,
    // pseudo-infinity) read as the quiet NaN of their sign, as the x87 unit
    // treats them, and a pseudo-denormal by its value.
    constexpr explicit operator long double() const { return ToQuad(); }
    // Rounded to nearest, ties to even (once: the long double is exact).
    constexpr explicit operator double() const { return static_cast<double>(ToQuad()); }

    // The long double rounded to nearest, ties to even (a second rounding
    // for a value that was itself rounded to binary128).
    static constexpr Extended NearestTo(long double value) {
        bool halfway = false;
        return Rounded(value, halfway);
    }

    static constexpr Extended FromBits(std::uint64_t significand, std::uint16_t signExponent) {
        Extended e;
        e.significand = significand;
        e.signExponent = signExponent;
        return e;
    }

private:
    __extension__ typedef unsigned __int128 Quad;
    static constexpr int kQuadFractionBits = 112;
    static constexpr int kQuadExponentMask = 0x7fff;

    // The Extended value of a long double rounded toward zero: exact for
    // doubles, and for long doubles that are Extended values.
    static constexpr Extended FromQuad(long double value) {
        const Quad bits = std::bit_cast<Quad>(value);
        const auto sign = static_cast<std::uint16_t>((bits >> 127) << 15);
        const int exponent = static_cast<int>(bits >> kQuadFractionBits) & kQuadExponentMask;
        const Quad fraction = bits & ((Quad{1} << kQuadFractionBits) - 1);
        if (exponent == kQuadExponentMask) {
            // Infinity, or a NaN with the top of its payload.
            const auto payload = static_cast<std::uint64_t>(fraction >> 49);
            return FromBits(0x8000000000000000ull | payload, sign | 0x7fff);
        }
        if (exponent == 0 && fraction == 0) return FromBits(0, sign);
        // Normalise: the value is (1.fraction) * 2^(exponent - 16383), the
        // quad's subnormals made normal first.
        Quad significand = exponent == 0 ? fraction : (fraction | (Quad{1} << kQuadFractionBits));
        int unbiased = (exponent == 0 ? 1 : exponent) - 16383;
        while (!(significand >> kQuadFractionBits)) {
            significand <<= 1;
            --unbiased;
        }
        // Extended's exponent field is unbiased + 16383, 1 ... 32766; below
        // that the significand shifts right into a subnormal.
        int shift = kQuadFractionBits - 63;
        int field = unbiased + 16383;
        if (field < 1) {
            shift += 1 - field;
            field = 0;
        }
        const auto kept = shift < 128 ? static_cast<std::uint64_t>(significand >> shift) : 0;
        return FromBits(kept, static_cast<std::uint16_t>(sign | field));
    }

    // The long double rounded to nearest; where it lies exactly halfway
    // between two Extended values, `halfway` is set and the even one taken.
    static constexpr Extended Rounded(long double value, bool& halfway) {
        halfway = false;
        const Extended down = FromQuad(value);  // toward zero
        const long double downValue = down.ToQuad();
        if (value != value || downValue == value) return down;
        Extended up = down;
        if (++up.significand == 0) {
            up.significand = 0x8000000000000000ull;
            ++up.signExponent;  // may reach infinity, as the rounding does
        } else if ((up.signExponent & 0x7fff) == 0 && (up.significand >> 63)) {
            ++up.signExponent;  // the least normal, not its pseudo-denormal twin
        }
        const long double belowBy = value - downValue, aboveBy = up.ToQuad() - value;
        const long double distanceDown = belowBy < 0 ? -belowBy : belowBy;
        const long double distanceUp = aboveBy < 0 ? -aboveBy : aboveBy;
        halfway = distanceDown == distanceUp;
        if (halfway) return (down.significand & 1) == 0 ? down : up;
        return distanceDown < distanceUp ? down : up;
    }

    // A literal rounded as the compiler rounds a long double literal on
    // x86-64. The literal is a binary128 already, so this is a second
    // rounding; it can differ from rounding the written value only when the
    // binary128 lies exactly halfway, which is refused.
    static consteval Extended FromLiteral(long double value) {
        bool halfway = false;
        const Extended e = Rounded(value, halfway);
        if (halfway) throw "a literal halfway between two Extended values: write it exactly";
        return e;
    }

    constexpr long double ToQuad() const {
        const bool negative = signExponent >> 15;
        const int field = signExponent & 0x7fff;
        const bool integerBit = significand >> 63;
        const Quad sign = Quad{negative} << 127;
        const Quad quadInfinity = Quad{kQuadExponentMask} << kQuadFractionBits;
        if (field == 0x7fff) {
            const std::uint64_t fraction = significand << 1;
            if (!integerBit)
                return std::bit_cast<long double>(sign | quadInfinity | (Quad{1} << 111));
            if (fraction == 0) return std::bit_cast<long double>(sign | quadInfinity);
            // A NaN: its payload, quiet or not, at the top of the quad's.
            return std::bit_cast<long double>(sign | quadInfinity | (Quad{fraction >> 1} << 49));
        }
        if (field != 0 && !integerBit)
            return std::bit_cast<long double>(sign | quadInfinity | (Quad{1} << 111));
        if (significand == 0) return std::bit_cast<long double>(sign);
        // significand * 2^(e - 63), with e = field - 16383, or -16382 for
        // a subnormal or a pseudo-denormal.
        const int e = (field == 0 ? 1 : field) - 16383;
        const int lead = 63 - std::countl_zero(significand);
        const int unbiased = e - 63 + lead;  // of the leading one bit
        // Extended's normals are normal quads (both formats' least normal
        // exponent is -16382); its subnormals, down to 2^-16445, are the
        // quad's subnormals.
        if (unbiased >= -16382) {
            const Quad fraction = (Quad{significand} << (kQuadFractionBits - lead)) &
                                  ((Quad{1} << kQuadFractionBits) - 1);
            return std::bit_cast<long double>(sign | (Quad(unbiased + 16383) << kQuadFractionBits) |
                                              fraction);
        }
        // A quad subnormal: value = fraction * 2^-16494.
        const int shiftUp = e - 63 + 16494;  // significand * 2^shiftUp
        return std::bit_cast<long double>(sign | (Quad{significand} << shiftUp));
    }
};

static_assert(sizeof(Extended) == 16 && alignof(Extended) == 16);

#endif
