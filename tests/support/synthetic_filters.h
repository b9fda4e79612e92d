#pragma once

// Filter pairs of any even length from 2 to 102 taps, for holding the steps
// to the plain loop at lengths the Daubechies family does not reach: a fixed
// pseudo-random low-pass filter and its high-pass filter by the alternating
// flip, as TWavelet1D builds HighPass. They stand in for the longer families
// (a Coiflet of order 17 has 102 taps) until their tables are in the engine.
//
// Made from bits alone, with no arithmetic, so that the tests, the fuzz
// model and the bench get the same values on either arithmetic and every
// CPU. The values look like a real filter's to the kernels: every one
// normal, with all 64 significand bits in use, of either sign, from 2^-1
// down to 2^-12, none zero.

#include <cstdint>
#include <cstring>
#include <vector>

#include "QTX_extended.h"

// The tap counts past the Daubechies filters' 60 that the steps' tests
// sweep: just past them, a power of two, and the longest.
inline constexpr int kSyntheticTapCounts[] = {62, 64, 100, 102};

struct SyntheticFilterPair {
    std::vector<Extended> low;
    std::vector<Extended> high;
};

namespace synthetic_filters_detail {

inline Extended FromBits(std::uint64_t significand, std::uint16_t signAndExponent) {
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    Extended value;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof bytes);
    return value;
}

inline Extended SignFlipped(Extended value) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    bytes[9] ^= 0x80;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof bytes);
    return value;
}

}  // namespace synthetic_filters_detail

// The pair of `taps` taps (even, 2 ... 102 for the steps; any count is
// made). The same taps and seed give the same bits.
inline SyntheticFilterPair SyntheticFilters(int taps, std::uint64_t seed = 0) {
    // splitmix64, started from the tap count too, so that the filters of
    // two lengths are not one another's beginnings.
    std::uint64_t state = seed ^ (0x9e3779b97f4a7c15 * static_cast<std::uint64_t>(taps + 1));
    const auto next = [&state] {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    };
    constexpr int kBias = 16383;
    SyntheticFilterPair f;
    for (int k = 0; k < taps; ++k) {
        const std::uint64_t pick = next();
        const auto sign = static_cast<std::uint16_t>((pick & 1) << 15);
        const int exponent = -1 - static_cast<int>((pick >> 1) % 12);
        f.low.push_back(synthetic_filters_detail::FromBits(
            next() | (std::uint64_t{1} << 63),
            static_cast<std::uint16_t>(sign | (kBias + exponent))));
    }
    // HighPass[k] = (-1)^k LowPass[taps-1-k], negated by the sign bit.
    for (int k = 0; k < taps; ++k) {
        const Extended mirrored = f.low[static_cast<std::size_t>(taps - 1 - k)];
        f.high.push_back(k % 2 == 0 ? mirrored : synthetic_filters_detail::SignFlipped(mirrored));
    }
    return f;
}
