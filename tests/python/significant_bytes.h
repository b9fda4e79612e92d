#pragma once

// How the C++ reference programs of the Python tests write their values:
// the 10 significant bytes of each Extended value, in memory order, in hex.

#include <QTX_extended.h>

#include <cstdio>
#include <cstring>
#include <span>

inline constexpr int kSignificantBytes = 10;

inline void PrintSignificantBytes(std::span<const Extended> values) {
    for (const Extended value : values) {
        unsigned char bytes[sizeof(Extended)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (int i = 0; i < kSignificantBytes; ++i) std::printf("%02x", bytes[i]);
    }
}
