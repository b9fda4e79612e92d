/*
 * Formats numbers as text: doubles through snprintf in a stack buffer, Extended values through
 * QTX's own decimal and hex routines.
 */
#include "number_text.h"

#include <cstdio>

#include "QTX_extended_text.h"

namespace {

template <typename... Args>
std::string Printed(const char* format, Args... args) {
    // The longest %.17g text, such as -1.7976931348623157e+308, has 24 characters.
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string DoubleText(double value) { return Printed("%.17g", value); }
std::string ExtendedText(const Extended& value) { return QTX::ExtendedDecimalText(value, 21); }
std::string ExtendedHex(const Extended& value) { return QTX::ExtendedHexText(value); }
