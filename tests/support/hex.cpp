#include "hex.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Sign, exponent and the 64-bit significand of the x87 format.
constexpr std::size_t kExtendedBytes = 10;

}  // namespace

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

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(long double a, long double b) {
    static_assert(sizeof(long double) >= kExtendedBytes);
    return std::memcmp(&a, &b, kExtendedBytes) == 0;
}

bool SameBitsOrBothNaN(double a, double b) { return (std::isnan(a) && std::isnan(b)) || SameBits(a, b); }

bool SameBitsOrBothNaN(long double a, long double b) {
    return (std::isnan(a) && std::isnan(b)) || SameBits(a, b);
}
