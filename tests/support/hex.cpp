#include "hex.h"

#include <cstdio>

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
