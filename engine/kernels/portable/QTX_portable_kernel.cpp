// The kernel in portable arithmetic (QTX_ARITHMETIC=portable): the same
// four sums as the x87 kernel, over 16-byte slots that each hold a value.
// Four chains side by side keep the integer units busy while each sum
// waits for its product.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "QTX_daubechies.h"
#include "QTX_extended_layout.h"
#include "QTX_portable_arithmetic.h"
#include "QTX_step_kernel.h"

// Two ways through a block. The fast one unpacks the filter stream once a
// call and the samples once a chunk of blocks (UnpackedExtended), and runs
// each chain as a scaled sum (ScaledSum, QTX_portable_arithmetic.h): an
// exact 128-bit integer to which a product is added and which is then
// rounded to 64 bits at its own last place. It takes the blocks whose
// samples are all normal with exponents in the range worked out from the
// filters' (UnpackedStream), so that no product and no sum can leave the
// normal range; a chunk's scale puts its largest possible product
// kProductPlace bits above the unit, so that kMaxTaps of them stay below
// 2^126 (the reasoning is at kProductPlace). A tap the scaled sum leaves
// (a deep cancellation, an exact zero, a product far below the others)
// hands that chain to MultiplyAdd from there on. A block with any other
// sample, and every block when a filter value is not normal, runs on
// MultiplyAdd throughout, as the step's plain loop does.

namespace QTX {

namespace {

constexpr int kMaxSteps = kMaxTaps;

// The last place of a chunk's largest possible product, in bits above the
// unit of its scaled sums. A product of a filter value and a sample of the
// chunk is a 64-bit significand at most this far up, so below
// 2^(64 + kProductPlace) units, and a chain adds at most kMaxSteps of them.
// With w = bit_width(kMaxSteps), kMaxSteps < 2^w, so the exact sum stays
// at least one such bound, 2^(126 - w), below 2^(64 + kProductPlace + w) =
// 2^126; the roundings on the way move it by half a place each, at most
// 2^61 (a place is at most 2^62 below 2^126), together less than 2^(w+61),
// so no chain reaches the 2^126 - 2^62 at which MultiplyAddScaled leaves.
// For 102 taps w = 7 and the place is 55: 102 products below 2^119 stay
// below 2^126 - 26 * 2^119. (At 60 taps it was 56.) The bits never rest on
// this, since a chain that would leave the range hands its taps to
// MultiplyAdd: the place keeps the long filters on the scaled sums, at the
// cost of one binade at the bottom, where a product about 54 binades below
// the chunk's largest falls under the unit.
constexpr std::uint64_t kProductPlace =
    62 - static_cast<std::uint64_t>(std::bit_width(static_cast<unsigned>(kMaxSteps)));
static_assert(kMaxSteps < (1 << (62 - kProductPlace)) && 2 * (62 - kProductPlace) < 64);

// +0 + product: a zero product (canonical, so its significand is 0 only
// then) gives way to +0, any other product stays as it is. MultiplyAdd
// would take its slow path for the zero sum every chain starts from.
[[gnu::always_inline]] inline PortableExtended FirstSum(PortableExtended product) {
    if (product.significand == 0) product.signExponent = 0;
    return product;
}

// The low and the high sum over one run of samples, any values. Two chains
// side by side: enough to overlap their additions, few enough to keep their
// values in registers.
[[gnu::always_inline]] inline void TwoSums(const unsigned char* f, const unsigned char* y,
                                           int steps, unsigned char* low, unsigned char* high) {
    PortableExtended sa, sb;
    if (steps > 0) {
        const PortableExtended v = LoadExtended(y);
        sa = FirstSum(Multiply(LoadExtended(f), v));
        sb = FirstSum(Multiply(LoadExtended(f + kExtendedSlotBytes), v));
    }
    for (int s = 1; s < steps; ++s) {
        const PortableExtended a = LoadExtended(f + (2 * s) * kExtendedSlotBytes);
        const PortableExtended b = LoadExtended(f + (2 * s + 1) * kExtendedSlotBytes);
        const PortableExtended v = LoadExtended(y + s * kExtendedSlotBytes);
        sa = MultiplyAdd(sa, a, v);
        sb = MultiplyAdd(sb, b, v);
    }
    StoreExtended(low, sa);
    StoreExtended(high, sb);
}

// The filter stream unpacked, and the sample exponents lowest ... lowest +
// span with which every product's ea + eb - 16383 lies in kProductLowest
// ... kProductHighest: then every product is normal, and so is every
// scaled sum of a chunk whose base puts the largest of them kProductPlace
// bits above the unit (base - 16383 from kProductLowest + 1 - kProductPlace
// up to kProductHighest + 1 - kProductPlace, the sums' exponents from
// there + 1 to + 63).
struct UnpackedStream {
    static constexpr std::uint64_t kProductLowest = 64;
    static constexpr std::uint64_t kProductHighest = 0x7ffe - 64 + kProductPlace;
    static_assert(kProductLowest + 1 - kProductPlace + 16383 >= kScaledBaseLowest);
    static_assert(kProductHighest + 1 - kProductPlace + 16383 <= kScaledBaseHighest);

    std::array<UnpackedExtended, 2 * kMaxSteps> filters;
    bool usable = false;  // every filter value normal, and some sample exponent fits
    std::uint64_t lowest = 0;
    std::uint64_t span = 0;
    std::uint64_t largest = 0;  // filter exponent

    UnpackedStream(const unsigned char* f, int steps) {
        constexpr std::uint64_t kBias = kExtendedExponentBias;
        std::uint64_t least = 0x7ffe;
        std::uint64_t most = 1;
        bool normal = steps >= 1 && steps <= kMaxSteps;
        for (int i = 0; normal && i < 2 * steps; ++i) {
            const UnpackedExtended x = Unpack(LoadExtended(f + i * kExtendedSlotBytes));
            normal = x.exponent - 1 < 0x7ffe && (x.significand >> 63) != 0;
            filters[static_cast<std::size_t>(i)] = x;
            least = std::min(least, x.exponent);
            most = std::max(most, x.exponent);
        }
        // ea + eb - kBias in range for every filter exponent ea: eb from
        // kProductLowest + kBias - least to kProductHighest + kBias - most,
        // within the normal exponents.
        const std::uint64_t low = std::max<std::uint64_t>(1, kProductLowest + kBias - least);
        const std::uint64_t high = std::min<std::uint64_t>(0x7ffe, kProductHighest + kBias - most);
        usable = normal && low <= high;
        largest = most;
        lowest = low;
        span = high - low;
    }

    bool Fits(PortableExtended x) const {
        return ((x.signExponent & 0x7fffu) - lowest <= span) & ((x.significand >> 63) != 0);
    }
};

// One sum of a run from step `from` on, by MultiplyAdd: where a scaled
// chain leaves off. `f` is the packed stream at the sum's first filter.
[[gnu::noinline]] PortableExtended FinishSum(PortableExtended sum, const unsigned char* f,
                                             const unsigned char* y, int from, int steps) {
    for (int s = from; s < steps; ++s)
        sum = MultiplyAdd(sum, LoadExtended(f + (2 * s) * kExtendedSlotBytes),
                          LoadExtended(y + s * kExtendedSlotBytes));
    return sum;
}

// Both scaled chains over taps 1 ... steps-1 (f at tap 1's filter pair),
// the low one first at each tap. Returns the tap at which a chain left,
// or steps if none did; highLeft says that it was the high one.
[[gnu::always_inline]] inline int ScaledTaps(ScaledSum& sa, ScaledSum& sb,
                                             const UnpackedExtended* f, const UnpackedExtended* y,
                                             int steps, bool& highLeft) {
    for (int s = 1; s < steps; ++s, f += 2) {
        if (!MultiplyAddScaled(sa, f[0], y[s], 0)) [[unlikely]]
            return s;
        if (!MultiplyAddScaled(sb, f[1], y[s], 0)) [[unlikely]] {
            highLeft = true;
            return s;
        }
    }
    return steps;
}

// TwoSums for a run of samples that all fit the stream, already unpacked
// (y, their exponents less `base`; packed at yPacked, the stream packed at
// fPacked), as scaled sums. A tap that a scaled sum leaves hands its chain
// to MultiplyAdd from there on; a run whose first products do not fit is
// all MultiplyAdd.
[[gnu::always_inline]] inline void TwoScaledSums(const UnpackedExtended* f,
                                                 const UnpackedExtended* y, std::uint64_t base,
                                                 int steps, const unsigned char* fPacked,
                                                 const unsigned char* yPacked, unsigned char* low,
                                                 unsigned char* high) {
    ScaledSum sa, sb;
    if (!ScaledProduct(sa, f[0], y[0], 0) || !ScaledProduct(sb, f[1], y[0], 0)) [[unlikely]] {
        TwoSums(fPacked, yPacked, steps, low, high);
        return;
    }
    bool highLeft = false;
    const int left = ScaledTaps(sa, sb, f + 2, y, steps, highLeft);
    if (left == steps) [[likely]] {
        StoreExtended(low, FromScaled(sa, base));
        StoreExtended(high, FromScaled(sb, base));
        return;
    }
    // The low chain has taken the tap at which the high one left, not the
    // other way round.
    const int lowFrom = highLeft ? left + 1 : left;
    StoreExtended(low, FinishSum(FromScaled(sa, base), fPacked, yPacked, lowFrom, steps));
    StoreExtended(
        high, FinishSum(FromScaled(sb, base), fPacked + kExtendedSlotBytes, yPacked, left, steps));
}

// Blocks are unpacked and checked this many at a time: their samples take a
// few KiB.
constexpr int kChunkBlocks = 64;

// The kernel for both kinds of samples: each is a value in its 16-byte slot.
void RunPortableBlocks(const void* samples, const Extended* filters, int steps, Extended* p,
                       Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    const auto* y = static_cast<const unsigned char*>(samples);
    const auto* f = reinterpret_cast<const unsigned char*>(filters);
    auto* low = reinterpret_cast<unsigned char*>(p);
    auto* high = reinterpret_cast<unsigned char*>(q);
    const UnpackedStream stream(f, steps);
    if (!stream.usable) {
        // No block can take the scaled sums.
        for (int block = 0; block < blocks; ++block) {
            TwoSums(f, y, steps, low, high);
            TwoSums(f, y + 2 * kExtendedSlotBytes, steps, low + pairOffset, high + pairOffset);
            y += 4 * kExtendedSlotBytes;
            low += advance;
            high += advance;
        }
        return;
    }
    std::array<UnpackedExtended, 4 * kChunkBlocks + kMaxSteps + 2> unpacked;
    for (int chunk = 0; chunk < blocks; chunk += kChunkBlocks) {
        const int chunkBlocks = std::min(kChunkBlocks, blocks - chunk);
        // Block n of the chunk reads samples 4n ... 4n + steps + 1: it goes
        // unpacked when none of them is among the misfits.
        const int count = 4 * (chunkBlocks - 1) + steps + 2;  // the samples its blocks read
        std::array<int, unpacked.size() + 1> misfits;
        int misfitCount = 0;
        std::uint64_t largest = stream.lowest;
        for (int i = 0; i < count; ++i) {
            const PortableExtended x = LoadExtended(y + i * kExtendedSlotBytes);
            const UnpackedExtended u = Unpack(x);
            unpacked[static_cast<std::size_t>(i)] = u;
            const bool fits = stream.Fits(x);
            largest = std::max(largest, fits ? u.exponent : 0);
            misfits[static_cast<std::size_t>(misfitCount)] = i;
            misfitCount += !fits;
        }
        // The chunk's largest product lands kProductPlace bits above the unit.
        // MultiplyAddScaled reads only a.exponent + b.exponent - base:
        // the samples carry the base in their exponents, so that the
        // chains need no register for it.
        const std::uint64_t base = stream.largest + largest + 1 - kProductPlace;
        for (int i = 0; i < count; ++i) unpacked[static_cast<std::size_t>(i)].exponent -= base;
        misfits[static_cast<std::size_t>(misfitCount)] = count;  // past every block's samples
        const int* nextMisfit = misfits.data();
        for (int block = 0; block < chunkBlocks; ++block) {
            while (*nextMisfit < 4 * block) ++nextMisfit;
            if (*nextMisfit < 4 * block + steps + 2) {
                TwoSums(f, y, steps, low, high);
                TwoSums(f, y + 2 * kExtendedSlotBytes, steps, low + pairOffset, high + pairOffset);
            } else {
                const UnpackedExtended* v = unpacked.data() + 4 * block;
                TwoScaledSums(stream.filters.data(), v, base, steps, f, y, low, high);
                TwoScaledSums(stream.filters.data(), v + 2, base, steps, f,
                              y + 2 * kExtendedSlotBytes, low + pairOffset, high + pairOffset);
            }
            y += 4 * kExtendedSlotBytes;
            low += advance;
            high += advance;
        }
    }
}

}  // namespace

// Every value is its own pair.
bool LoadPairs(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
               int last) {
    LoadValues(data, cells, length, interleave, first, last);
    return true;
}

bool LoadInterleavedPairs(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                          int count) {
    LoadInterleavedValues(evens, odds, cells, count);
    return true;
}

bool PairUpInPlace(Extended*, int, int) { return true; }

void PairsToValuesInPlace(void*, int, int) {}

void RunPairBlocks(const ScratchSlot* x, const FilterPair* filters, int steps, Extended* p,
                   Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    RunPortableBlocks(x, &filters->a, steps, p, q, pairOffset, advance, blocks);
}

void RunValueBlocks(const ScratchSlot* x, const FilterPair* filters, int steps, Extended* p,
                    Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    RunPortableBlocks(x, &filters->a, steps, p, q, pairOffset, advance, blocks);
}

}  // namespace QTX
