#pragma once

#include <cstdio>
#include <string>

// A double as C99 hex float, so that a mismatch shows the exact bits.
inline std::string HexFloat(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// gtest assertion for exact equality of doubles that prints both as hex.
#define EXPECT_DOUBLE_BITS_EQ(expected, actual)     \
    EXPECT_EQ(HexFloat(expected), HexFloat(actual)) \
        << "expected " << (expected) << ", actual " << (actual)
