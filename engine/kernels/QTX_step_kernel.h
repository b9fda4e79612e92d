#pragma once

// The fast step's kernel and the sample slots it reads, behind one
// interface with one implementation for each arithmetic: kernels/x87/ and
// kernels/portable/, of which the build compiles one.
//
// A step reads its samples from slots of 16 bytes. On the x87 a sample
// whose value is the exact sum of two doubles is kept as that pair, since
// FLD m64 + FADD m64 rebuild it faster than FLD m80 loads it; in the
// portable arithmetic a value loads as cheaply as anything else, and every
// sample is its own pair. QTX_pair_sample.h, beside each implementation,
// reads a pair back.

#include <cstddef>
#include <cstring>
#include <span>

#include "QTX_coiflets.h"
#include "QTX_daubechies.h"
#include "QTX_extended.h"
#include "QTX_extended_layout.h"

namespace QTX {

// A sample as the exact sum of two doubles.
struct DoublePair {
    double hi;
    double lo;
};

union ScratchSlot {
    Extended value;
    DoublePair pair;
};
static_assert(sizeof(ScratchSlot) == sizeof(Extended) && sizeof(ScratchSlot) == kExtendedSlotBytes,
              "a slot holds an Extended value in its own bytes, so a copy is a memcpy");

// One step of the kernel's filter stream.
struct FilterPair {
    Extended a;
    Extended b;
};

// The longest filter of the families the steps take: a Coiflet of order 17
// has 102 taps (Daubechies filters end at 60, Symlets too). Every array
// sized by it, and the portable kernel's headroom (kProductPlace there),
// follow from this one number.
inline constexpr int kMaxTaps = 102;
static_assert(kMaxTaps == 6 * kMaxCoifletOrder && kMaxTaps >= 2 * kMaxDaubechiesOrder);

// Byte strides of the kernel: one sample slot, one filter pair. The filter
// stream is addressed with the sample offset scaled by 2.
inline constexpr std::ptrdiff_t kSlotBytes = kExtendedSlotBytes;
inline constexpr std::ptrdiff_t kFilterPairBytes = sizeof(FilterPair);
static_assert(kFilterPairBytes == 2 * kSlotBytes, "the filter stream is addressed as 2 * k");

// The scratch a step over `length` values needs.
constexpr std::size_t StepScratchBytes(int length) {
    return static_cast<std::size_t>(length) * sizeof(ScratchSlot);
}

// Throws std::invalid_argument, its message `caller` followed by what is
// expected, unless the filters are 2 ... kMaxTaps taps, an even number, in
// matching pairs.
void CheckFilterPair(std::span<const Extended> lowPass, std::span<const Extended> highPass,
                     const char* caller);

// The kernel's stream of filter pairs (a_s, b_s) for the filters'
// 2N taps: (lo[s], hi[s]) for an analysis step; for a synthesis step over
// interleaved samples, (lo[2i], lo[2i+1]) at even s and (hi[2i], hi[2i+1])
// at odd s, i = N-1-s/2.
void FillFilterStream(std::span<const Extended> lowPass, std::span<const Extended> highPass,
                      bool inverse, FilterPair* stream);

// Slots 2t and 2t+1 get evens[t] and odds[t], t < count, as 80-bit values
// (their bytes, as LoadValues copies them).
inline void LoadInterleavedValues(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                                  int count) {
    for (int t = 0; t < count; ++t) {
        std::memcpy(static_cast<void*>(&cells[2 * t]), &evens[t], sizeof(Extended));
        std::memcpy(static_cast<void*>(&cells[2 * t + 1]), &odds[t], sizeof(Extended));
    }
}

// Copies inputs first ... last-1 of the stretch into the scratch as 80-bit
// values (for the inverse step interleaving its halves: input t is the
// pair of samples 2t and 2t+1 of the scratch, t < length/2). Copies the
// bytes: an Extended assignment would go through FLD/FSTP m80.
inline void LoadValues(const Extended* data, ScratchSlot* cells, int length, bool interleave,
                       int first, int last) {
    if (!interleave) {
        std::memcpy(static_cast<void*>(cells + first), data + first,
                    static_cast<std::size_t>(last - first) * sizeof(Extended));
        return;
    }
    LoadInterleavedValues(data + first, data + length / 2 + first, cells + 2 * first, last - first);
}

// The same inputs as LoadValues, as double pairs. Returns false, leaving
// the scratch partly written, if some value has no exact pair.
bool LoadPairs(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
               int last);

// The same as LoadInterleavedValues, as double pairs; false as LoadPairs.
bool LoadInterleavedPairs(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                          int count);

// Turns values[first ... last-1] into their exact double pairs in place
// (each cell then holds hi, lo), if every one of them has one; says whether
// it did.
bool PairUpInPlace(Extended* values, int first, int last);

// The value of each pair in the slots pairs[first ... last-1] back as
// Extended, in place: hi + lo, exact since lo = x - hi, or hi alone where lo
// is zero, so that -0 stays -0. The padding bytes are cleared.
void PairsToValuesInPlace(void* pairs, int first, int last);

// The kernel proper, for a stream of 2N filter pairs (a_s, b_s): runs
// `blocks` blocks, block n reading the samples from x + 4n slots on and
// forming, each in ascending s from +0,
//   S0 = sum a_s * y[4n+s]    S2 = sum b_s * y[4n+s]
//   S1 = sum a_s * y[4n+2+s]  S3 = sum b_s * y[4n+2+s]
// It stores S0 at p, S1 at p + pairOffset bytes, S2 at q and S3 at
// q + pairOffset, where p and q move on by `advance` bytes per block. steps
// (2N) is even and at least 2. RunPairBlocks reads pairs, RunValueBlocks
// 80-bit values.
void RunPairBlocks(const ScratchSlot* x, const FilterPair* filters, int steps, Extended* p,
                   Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks);
void RunValueBlocks(const ScratchSlot* x, const FilterPair* filters, int steps, Extended* p,
                    Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks);

}  // namespace QTX
