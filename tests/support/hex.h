#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "QTX_extended.h"

namespace QTX {
struct PortableExtended;
}

// Exact text of floating values and comparison of their bits, for test
// messages that show what really differs. No gtest and no Qt here, so the
// fuzz harness can use it too.

// C99 hex float: "0x1p-5" for a double, "0x8p-8" for an 80-bit long double.
std::string Hex(double value);
std::string Hex(long double value);
#ifndef QTX_EXTENDED_IS_LONG_DOUBLE
// Where Extended is not long double, the text glibc prints for it on x86-64.
std::string Hex(const Extended& value);
#endif

// The bits themselves, where the value's text would hide them: sign and
// exponent, then the significand, "0x3fff:8000000000000000"; a double's 64
// bits and its hex float, "0x3ff0000000000000 (0x1p+0)".
std::string Bits(const QTX::PortableExtended& value);
std::string Bits(double value);

// The same bits: +0.0 differs from -0.0, and a NaN equals only the very same
// NaN. An 80-bit long double is compared on its 10 meaningful bytes (the
// 64-bit significand, then sign and exponent); the padding after them holds
// nothing. Inline, and read as integers, so that the fuzz harness's
// comparison of every element compiles to a few compares in its own code,
// which carries no coverage hooks.
inline bool SameBits(double a, double b) {
    std::uint64_t bitsA, bitsB;
    std::memcpy(&bitsA, &a, 8);
    std::memcpy(&bitsB, &b, 8);
    return bitsA == bitsB;
}

#ifdef QTX_EXTENDED_IS_LONG_DOUBLE
inline bool SameBits(long double a, long double b) {
    static_assert(sizeof(long double) >= 10);
    std::uint64_t significandA, significandB;
    std::uint16_t exponentA, exponentB;
    std::memcpy(&significandA, &a, 8);
    std::memcpy(&significandB, &b, 8);
    std::memcpy(&exponentA, reinterpret_cast<const unsigned char*>(&a) + 8, 2);
    std::memcpy(&exponentB, reinterpret_cast<const unsigned char*>(&b) + 8, 2);
    return significandA == significandB && exponentA == exponentB;
}
#else
inline bool SameBits(const Extended& a, const Extended& b) {
    return a.significand == b.significand && a.signExponent == b.signExponent;
}
#endif

// The same bits, except that any NaN matches any NaN.
inline bool SameBitsOrBothNaN(double a, double b) {
    return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

#ifdef QTX_EXTENDED_IS_LONG_DOUBLE
inline bool SameBitsOrBothNaN(long double a, long double b) {
    return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}
#else
inline bool SameBitsOrBothNaN(const Extended& a, const Extended& b) {
    const long double wideA = static_cast<long double>(a), wideB = static_cast<long double>(b);
    return SameBits(a, b) || (std::isnan(wideA) && std::isnan(wideB));
}
#endif
