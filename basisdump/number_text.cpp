#include "number_text.h"

#include <cstdio>

namespace {

template <typename... Args>
std::string Printed(const char* format, Args... args) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string DoubleText(double value) { return Printed("%.17g", value); }
std::string ExtendedText(Extended value) { return Printed("%.21Lg", value); }
std::string ExtendedHex(Extended value) { return Printed("%La", value); }
