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

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QTX_extended.h"
#include "splitmix64.h"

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

// The splitmix64 stream a generator below draws from, started from the tap
// count too, so that the filters of two lengths are not one another's
// beginnings.
class SyntheticDraws : public SplitMix64 {
public:
    SyntheticDraws(int taps, std::uint64_t seed)
        : SplitMix64(seed ^ (0x9e3779b97f4a7c15 * static_cast<std::uint64_t>(taps + 1))) {}
};

// v * 2^-shift, exactly, for |v| < 2^63.
inline Extended FromScaledInteger(std::int64_t v, int shift) {
    if (v == 0) return FromBits(0, 0);
    const std::uint64_t magnitude = static_cast<std::uint64_t>(v < 0 ? -v : v);
    const int leading = std::countl_zero(magnitude);
    const auto sign = static_cast<std::uint16_t>(v < 0 ? 0x8000 : 0);
    return FromBits(magnitude << leading,
                    static_cast<std::uint16_t>(sign | (16383 + 63 - leading - shift)));
}

inline std::vector<Extended> AlternatingFlip(const std::vector<Extended>& low) {
    // HighPass[k] = (-1)^k LowPass[taps-1-k], negated by the sign bit.
    const std::size_t taps = low.size();
    std::vector<Extended> high;
    for (std::size_t k = 0; k < taps; ++k) {
        const Extended mirrored = low[taps - 1 - k];
        high.push_back(k % 2 == 0 ? mirrored : SignFlipped(mirrored));
    }
    return high;
}

}  // namespace synthetic_filters_detail

// The pair of `taps` taps (even, 2 ... 102 for the steps; any count is
// made). The same taps and seed give the same bits.
inline SyntheticFilterPair SyntheticFilters(int taps, std::uint64_t seed = 0) {
    synthetic_filters_detail::SyntheticDraws draws(taps, seed);
    const auto next = [&draws] { return draws.Next(); };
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
    f.high = synthetic_filters_detail::AlternatingFlip(f.low);
    return f;
}

// A pair of `taps` taps that is orthogonal under even shifts, as a real
// wavelet's is, for measuring speed at lengths no family offers yet: the
// random pair above changes the scale of its outputs from level to level,
// and its two bands apart, which no real filter does and which sends the
// portable kernel's sums off their fast path. A lattice of `taps`/2 - 1
// rotations by +-45 degrees (signs drawn) over the Haar pair, in integers
// (each rotation [[1, s], [-s, 1]] on the polyphase pair, the odd one
// delayed, scales by sqrt 2), times 2^-floor(taps/4): exact values of
// energy 1 (taps/2 even) or 2, none zero (the first draw without a zero
// tap; one exists for 102, and for most counts), a middle 2^24 times its
// ends at 102 taps. The high-pass filter is the alternating flip.
inline SyntheticFilterPair OrthogonalSyntheticFilters(int taps) {
    using synthetic_filters_detail::SyntheticDraws;
    std::vector<std::int64_t> h;
    for (std::uint64_t attempt = 0; attempt < 64; ++attempt) {
        SyntheticDraws draws(taps, attempt * 0xd1b54a32d192ed03);
        std::vector<std::int64_t> even{1}, odd{1};
        for (int stage = 1; stage < taps / 2; ++stage) {
            const std::int64_t s = (draws.Next() & 1) != 0 ? 1 : -1;
            std::vector<std::int64_t> nextEven, nextOdd;
            for (std::size_t i = 0; i <= even.size(); ++i) {
                const std::int64_t e = i < even.size() ? even[i] : 0;
                const std::int64_t delayed = i > 0 ? odd[i - 1] : 0;
                nextEven.push_back(e + s * delayed);
                nextOdd.push_back(-s * e + delayed);
            }
            even.swap(nextEven);
            odd.swap(nextOdd);
        }
        h.clear();
        bool zero = false;
        for (std::size_t i = 0; i < even.size(); ++i) {
            h.push_back(even[i]);
            h.push_back(odd[i]);
            zero = zero || even[i] == 0 || odd[i] == 0;
        }
        if (!zero) break;
    }
    SyntheticFilterPair f;
    for (const std::int64_t v : h)
        f.low.push_back(synthetic_filters_detail::FromScaledInteger(v, taps / 4));
    f.high = synthetic_filters_detail::AlternatingFlip(f.low);
    return f;
}
