#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "QTX_extended.h"
#include "rounded_arithmetic.h"

// Samples for holding the fast steps to the plain loop: values of all
// magnitudes a pair of doubles holds, and `beyond` of them, at random
// places, far below what a double holds. A step that meets one of those
// keeps its samples as 80-bit values, so with a few of them the blocks
// after read samples of each kind.
inline std::vector<Extended> RandomValues(std::mt19937_64& rng, int count, int beyond = 0) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Extended> values(static_cast<std::size_t>(count));
    for (Extended& v : values) v = Times(static_cast<Extended>(unit(rng)), 1.0L + 0x1p-60L);
    for (int i = 0; i < beyond; ++i) values[rng() % values.size()] = 0x1p-16000L;
    return values;
}
