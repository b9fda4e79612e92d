#include "QTX_extended_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QTX_extended_layout.h"

namespace QTX {

namespace {

constexpr int kBias = kExtendedExponentBias;
// The first hex digit holds the integer bit and three fraction bits.
constexpr int kLeadingDigitBits = 3;

}  // namespace

std::string ExtendedHexText(const Extended& value) {
    const ExtendedBits bits = ExtendedBitsAt(&value);
    const bool negative = bits.signExponent >> 15;
    const int field = bits.signExponent & 0x7fff;
    const bool integerBit = bits.significand >> 63;
    std::string text = negative ? "-" : "";
    if (field == 0x7fff) return text + (integerBit && (bits.significand << 1) == 0 ? "inf" : "nan");
    if (field != 0 && !integerBit) return text + "nan";

    static constexpr char kDigits[] = "0123456789abcdef";
    text += "0x";
    text += kDigits[bits.significand >> 60];
    std::uint64_t rest = bits.significand << 4;
    if (rest != 0) {
        text += '.';
        while (rest != 0) {
            text += kDigits[rest >> 60];
            rest <<= 4;
        }
    }
    int exponent = 0;
    if (field != 0)
        exponent = field - kBias - kLeadingDigitBits;
    else if (bits.significand != 0)
        exponent = 1 - kBias - kLeadingDigitBits;  // subnormals share the least normal exponent
    char tail[16];
    std::snprintf(tail, sizeof tail, "p%+d", exponent);
    return text + tail;
}

std::string ExtendedDecimalText(const Extended& value, int digits) {
    // On x86-64 the long double is the value; elsewhere it is binary128,
    // which holds every Extended value exactly, so glibc rounds the same
    // exact value to the same digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lg", digits, static_cast<long double>(value));
    return text;
}

}  // namespace QTX
