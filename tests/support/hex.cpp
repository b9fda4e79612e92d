/*
 * Formats floating values as exact hex text, through printf conversions or, where Extended is a
 * separate type, through ExtendedHexText.
 */
#include "hex.h"

#include <cstdio>

#include "QTX_extended_text.h"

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
