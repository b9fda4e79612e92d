/*
 * Compares floating values by their bits for gtest and shows them in hex when they differ. Both
 * span overloads pass on to one template, which walks the elements with the scalar SameBits of
 * hex.h and gathers the text of the mismatches. The macro converts two scalars to double first,
 * and evaluates its arguments again when it fails, so they should have no side effects.
 */
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "hex.h"

namespace bit_assertions_detail {

template <typename Value>
::testing::AssertionResult SameSequence(std::span<const Value> expected,
                                        std::span<const Value> actual) {
    // Checked first, so that actual[i] stays in range below; two empty spans pass.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    constexpr int kShown = 8;
    std::string diff;
    int mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (SameBits(expected[i], actual[i])) continue;
        // Counting goes on once the list is full: 10 mismatches give 8 lines and then "10
        // mismatches in all".
        if (++mismatches > kShown) continue;
        diff += "\n  [" + std::to_string(i) + "] expected " + Hex(expected[i]) + " got " +
                Hex(actual[i]);
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    if (mismatches > kShown) diff += "\n  ... " + std::to_string(mismatches) + " mismatches in all";
    return ::testing::AssertionFailure() << diff;
}

}  // namespace bit_assertions_detail

// Two sequences with the same bits, element by element; a failure names the
// first mismatches in hex.
inline ::testing::AssertionResult SameBits(std::span<const Extended> expected,
                                           std::span<const Extended> actual) {
    return bit_assertions_detail::SameSequence(expected, actual);
}
inline ::testing::AssertionResult SameBits(std::span<const double> expected,
                                           std::span<const double> actual) {
    return bit_assertions_detail::SameSequence(expected, actual);
}

// Exact equality of two doubles, +0.0 and -0.0 apart, both shown in hex.
#define EXPECT_DOUBLE_BITS_EQ(expected, actual)                                       \
    EXPECT_TRUE(SameBits(static_cast<double>(expected), static_cast<double>(actual))) \
        << "expected " << Hex(static_cast<double>(expected)) << ", actual "           \
        << Hex(static_cast<double>(actual))
