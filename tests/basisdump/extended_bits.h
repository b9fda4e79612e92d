#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "QTX_extended.h"

// x87 Extended values occupy 10 of their bytes; the rest is padding with
// no meaning, so equality of bits is equality of those 10.
inline bool SameExtendedBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

inline std::string Hex(Extended value) {
    char text[48];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

inline std::string Hex(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}
