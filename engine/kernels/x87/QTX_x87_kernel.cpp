#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QTX_extended_layout.h"
#include "QTX_pair_split.h"
#include "QTX_step_kernel.h"

// The kernel on the x87 unit, made fast without changing a bit.
//
// Each product costs one FMUL and one FADD, which compete for the same
// issue port, so that pair per product is the floor. What the plain loop
// adds on top is 80-bit memory traffic: per product it loads the filter
// value, the sample and the running sum (FLD m80, which is microcoded) and
// stores the sum back (FSTP m80). This kernel keeps the sums in registers
// and computes two neighbouring output pairs at once, so that each loaded
// value serves two products: one load a product instead of three loads and
// a store. The filter values come with FLD m80; the samples come from a
// scratch copy that holds each value as the exact sum hi + lo of two
// doubles, rebuilt by FLD m64 + FADD m64, which are plain single
// instructions. Half the loads each way keeps both kinds of unit busy (the
// bench's documentation gives the cycle counts measured on one machine).
// The split into those pairs (QTX_pair_split.h) works on the values' bits
// in integer code, eight, four or two at a time by what the CPU has
// (AVX-512, AVX2, SSE2), not on the x87, whose FLD m80 would cost there
// what it saves here; integer code gives the same bits on every CPU. A
// value that no pair of doubles holds exactly (beyond the double exponent
// range, NaN, infinity) sends the whole step down the same path with the
// 80-bit values copied instead (RunValueBlocks).

namespace QTX {

namespace {

const PairSplitLoops& Widest() {
    static const PairSplitLoops& widest = PairSplitLoopsOfThisCpu().back();
    return widest;
}

}  // namespace

bool LoadPairs(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
               int last) {
    if (interleave)
        return LoadInterleavedPairs(data + first, data + length / 2 + first, cells + 2 * first,
                                    last - first);
    return Widest().loadPairs(data + first, cells + first, last - first);
}

bool LoadInterleavedPairs(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                          int count) {
    return Widest().loadInterleavedPairs(evens, odds, cells, count);
}

bool PairUpInPlace(Extended* values, int first, int last) {
    bool exact = true;
    for (int i = first; i < last; ++i) exact &= FitsDoublePair(values[i]);
    if (!exact) return false;
    Widest().splitInPlace(values + first, last - first);
    return true;
}

void PairsToValuesInPlace(void* pairs, int first, int last) {
    ScratchSlot* const cells = static_cast<ScratchSlot*>(pairs);
    for (int i = first; i < last; ++i) {
        DoublePair pair;
        std::memcpy(&pair, &cells[i], sizeof pair);
        const Extended value = pair.lo == 0.0 ? static_cast<Extended>(pair.hi)
                                              : static_cast<Extended>(pair.hi) + pair.lo;
        unsigned char bytes[sizeof(ScratchSlot)] = {};
        std::memcpy(bytes, &value, kExtendedValueBytes);
        std::memcpy(&cells[i], bytes, sizeof bytes);
    }
}

// The x87 code of one kernel step s, for both ways of loading a sample.
// Stack on entry and exit: S0 S1 S2 S3. CO and XO are the byte offsets of
// the step within the filter stream and the samples, as asm text.
// clang-format off
#define QTX_LOAD_PAIR(XO)  "fldl " XO "(%[x],%[k])\n\t faddl " XO "+%c[loOffset](%[x],%[k])\n\t"
#define QTX_LOAD_VALUE(XO) "fldt " XO "(%[x],%[k])\n\t"
#define QTX_KERNEL_STEP(LOAD, CO, XO0, XO1)                                              \
    "fldt " CO "(%[f],%[k],2)\n\t"               /* a  S0 S1 S2 S3 */                   \
    "fldt " CO "+%c[bOffset](%[f],%[k],2)\n\t"   /* b  a  S0 ... */                     \
    LOAD(XO0)                                    /* y0 b  a  S0 S1 S2 S3 */             \
    "fld %%st(0)\n\t"                                                                    \
    "fmul %%st(3), %%st\n\t"                     /* a*y0 y0 b a S0 ... */               \
    "faddp %%st, %%st(4)\n\t"                    /* S0 += a*y0 */                       \
    "fmul %%st(1), %%st\n\t"                     /* b*y0 b a S0 S1 S2 S3 */             \
    "faddp %%st, %%st(5)\n\t"                    /* S2 += b*y0 */                       \
    LOAD(XO1)                                    /* y1 b a S0 S1 S2 S3 */               \
    "fmul %%st, %%st(1)\n\t"                     /* y1 b*y1 a ... */                    \
    "fmulp %%st, %%st(2)\n\t"                    /* b*y1 a*y1 S0 S1 S2 S3 */            \
    "faddp %%st, %%st(5)\n\t"                    /* S3 += b*y1 */                       \
    "faddp %%st, %%st(2)\n\t"                    /* S1 += a*y1 */
// clang-format on

// Runs `blocks` blocks. Block n reads samples from x + 4n slots (`steps`
// slots on) and stores S0 at p, S1 at p + pairOffset, S2 at q, S3 at q +
// pairOffset, where p and q move on by `advance` bytes per block. steps is
// even and at least 2; two steps make one turn of the inner loop.
// clang-format off
#define QTX_DEFINE_KERNEL(NAME, LOAD)                                                       \
    void NAME(const ScratchSlot* x, const FilterPair* filters, int steps, \
                                Extended* p, Extended* q, std::ptrdiff_t pairOffset,        \
                                std::ptrdiff_t advance, int blocks) {                       \
        const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(steps) * kSlotBytes;         \
        std::ptrdiff_t k;                                                                   \
        std::ptrdiff_t count = blocks;                                                      \
        asm volatile(                                                                       \
            "1:\n\t"                                                                        \
            "xor %[k], %[k]\n\t"                                                            \
            "fldz\n\t fldz\n\t fldz\n\t fldz\n\t"                                           \
            "2:\n\t"                                                                        \
            QTX_KERNEL_STEP(LOAD, "0", "0", "%c[slots2]")                                   \
            QTX_KERNEL_STEP(LOAD, "%c[pair]", "%c[slot]", "%c[slots3]")                     \
            "add %[slots2], %[k]\n\t"                                                       \
            "cmp %[end], %[k]\n\t"                                                          \
            "jne 2b\n\t"                                                                    \
            "fstpt (%[p])\n\t"                                                              \
            "fstpt (%[p],%[po])\n\t"                                                        \
            "fstpt (%[q])\n\t"                                                              \
            "fstpt (%[q],%[po])\n\t"                                                        \
            "add %[slots4], %[x]\n\t"                                                       \
            "add %[adv], %[p]\n\t"                                                          \
            "add %[adv], %[q]\n\t"                                                          \
            "dec %[count]\n\t"                                                              \
            "jnz 1b\n\t"                                                                    \
            : [x] "+r"(x), [p] "+r"(p), [q] "+r"(q), [count] "+r"(count), [k] "=&r"(k)      \
            : [f] "r"(filters), [end] "r"(end), [po] "r"(pairOffset), [adv] "r"(advance),   \
              [slot] "i"(kSlotBytes), [slots2] "i"(2 * kSlotBytes),                         \
              [slots3] "i"(3 * kSlotBytes), [slots4] "i"(4 * kSlotBytes),                   \
              [pair] "i"(kFilterPairBytes), [bOffset] "i"(offsetof(FilterPair, b)),         \
              [loOffset] "i"(offsetof(DoublePair, lo))                                      \
            : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",          \
              "memory", "cc");                                                              \
    }
// clang-format on

QTX_DEFINE_KERNEL(RunPairBlocks, QTX_LOAD_PAIR)
QTX_DEFINE_KERNEL(RunValueBlocks, QTX_LOAD_VALUE)

#undef QTX_DEFINE_KERNEL
#undef QTX_KERNEL_STEP
#undef QTX_LOAD_VALUE
#undef QTX_LOAD_PAIR

}  // namespace QTX
