/*
 * Formats floating values for test messages, as hex floats, which round nothing away, or as raw
 * bits. The printf versions fill a stack buffer that holds the longest text, and return a string
 * copied from it.
 */
#include "hex.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "QTX_extended_text.h"
#include "QTX_portable_arithmetic.h"

std::string Hex(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::string Hex(long double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

#ifndef QTX_EXTENDED_IS_LONG_DOUBLE
std::string Hex(const Extended& value) { return QTX::ExtendedHexText(value); }
#endif

std::string Bits(const QTX::PortableExtended& value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%04x:%016llx", value.signExponent,
                  static_cast<unsigned long long>(value.significand));
    return text;
}

std::string Bits(double value) {
    char text[64];
    // NaNs with different payloads can look the same under %a, so the integer comes first.
    std::snprintf(text, sizeof text, "0x%016llx (%a)",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), value);
    return text;
}
