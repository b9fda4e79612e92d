#include "QTX_transform_step.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "QTX_block_access.h"
#include "QTX_block_team.h"
#include "QTX_daubechies.h"
#include "QTX_exact_arithmetic.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_plain_step.h"
#ifdef QTX_PORTABLE_ARITHMETIC
#include "QTX_portable_kernel.h"
#endif
#include "QTX_step_request.h"
#include "QTX_step_scratch.h"

// How the step is made fast without changing a bit
//
// On x87 each product costs one FMUL and one FADD, which compete for the
// same issue port, so that pair per product is the floor. What the plain
// loop adds on top is 80-bit memory traffic: per product it loads the
// filter value, the sample and the running sum (FLD m80, which is
// microcoded) and stores the sum back (FSTP m80). This step keeps the sums
// in registers and computes two neighbouring output pairs at once, so that
// each loaded value serves two products: one load a product instead of
// three loads and a store. The filter values come with FLD m80; the samples
// come from a scratch copy that holds each value as the exact sum hi + lo of
// two doubles, rebuilt by FLD m64 + FADD m64, which are plain single
// instructions. Half the loads each way keeps both kinds of unit busy. (The
// README's benchmark section gives the cycle counts measured on one
// machine.) A value that no pair of doubles holds exactly (beyond the
// double exponent range, NaN, infinity) sends the whole step down the same
// path with the 80-bit values copied instead.
//
// Reading from the scratch copy lets the outputs go straight into the
// buffer, so the step needs no copy-back.
//
// Both directions share one kernel. Forward, output pair j (approximation j
// and detail j) is the two sums over k of lo[k] * x[2j+k+2-2N] and
// hi[k] * x[2j+k+2-2N]. Inverse, an output element 2m+q (q = 0, 1) away from
// the ends receives, for j = m ... m+N-1 in ascending order, the terms
// lo[k] * a[j] and then hi[k] * d[j] with k = 2(m+N-1-j) + q, where a and d
// are the approximation and detail halves. Interleaving a and d (a0 d0 a1 d1
// ...) turns that into the forward shape: step s of the sum over 2N steps
// reads sample 2m+s of the interleaved copy with the filter pair
// (lo[2i], lo[2i+1]) or (hi[2i], hi[2i+1]), i = N-1-s/2, for the even and the
// odd output at once.
//
// The kernel takes a stream of 2N filter pairs (a_s, b_s) and, for a block
// at sample offset 2m (forward: 2j+2-2N), forms four sums
//   S0 = sum a_s * y[2m+s]    S2 = sum b_s * y[2m+s]
//   S1 = sum a_s * y[2m+2+s]  S3 = sum b_s * y[2m+2+s]
// each in ascending s, starting from +0 as the plain loop's zeroed scratch
// does. Per step it loads two filter values and two samples for four
// products. The samples at the start of the stretch whose taps wrap, are
// padded or mirrored, and the last few, are done by plain code in the
// original order.
//
// A long stretch is shared out in contiguous blocks of outputs, one a
// thread (QTX_block_team): first each block's share of the scratch copy,
// then, once the whole copy stands, each block's outputs. Every output is
// computed alone and by the same code whatever block holds it, so the bits
// do not depend on the split. A forward step of a multi-level call may find
// its samples already in place as pairs (QTX_forward_levels.h) and then has
// only the outputs to compute.
//
// The portable build (QTX_ARITHMETIC=portable) keeps all of this but the
// x87 code: the kernel is RunPortableBlocks (QTX_portable_kernel.h), and a
// sample's "pair" form is the 16-byte slot of its value itself, since the
// integer arithmetic loads an 80-bit value as cheaply as anything else.
// Splitting and pairing up then copy values or do nothing, and every
// sample fits.

namespace QTX {
namespace {

// A sample as the exact sum of two doubles.
struct DoublePair {
    double hi;
    double lo;
};

union ScratchSlot {
    Extended value;
    DoublePair pair;
};
static_assert(sizeof(ScratchSlot) == sizeof(Extended),
              "a slot holds an Extended value in its own bytes, so a copy is a memcpy");

// One step of the kernel's filter stream.
struct FilterPair {
    Extended a;
    Extended b;
};

constexpr int kMaxTaps = 2 * kMaxDaubechiesOrder;

void LoadValues(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
                int last);

#ifndef QTX_PORTABLE_ARITHMETIC

// Whether hi + lo below gives x back exactly: true for zeros and for normal
// values with exponents -1011 ... 1022. Then hi = x rounded to double is
// finite and normal, and lo = x - hi, at most 11 bits from 2^(e-63) up,
// fits a double without underflow. Read from the bits, which is cheaper than
// rebuilding and comparing.
inline bool FitsDoublePair(const Extended& x) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    const unsigned exponent = signAndExponent & 0x7fffu;
    constexpr unsigned kLowest = 16383 - 1011;
    constexpr unsigned kHighest = 16383 + 1022;
    const bool normal = (exponent - kLowest <= kHighest - kLowest) & (significand >> 63 != 0);
    const bool zero = (exponent == 0) & (significand == 0);
    return normal | zero;
}

// hi = x rounded to double, lo = x - hi. (For x = -0 that gives +0 back,
// which no output can tell apart: every sum starts at +0, and +0 + (-0) is
// +0.) Written out because compiled code passes hi and lo through the stack
// into one 16-byte store, whose failed store forwarding costs more than the
// rest of the split. (Building hi and lo from the bits with integer code
// took as long.)
inline void Split(const Extended& x, DoublePair& out) {
    asm("fldt %[x]\n\t"
        "fstl %[hi]\n\t"
        "fsubl %[hi]\n\t"  // x - hi, exact
        "fstpl %[lo]\n\t"
        : [hi] "=&m"(out.hi), [lo] "=&m"(out.lo)
        : [x] "m"(x)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

// Fills the scratch with inputs first ... last-1 of the stretch (for the
// inverse step, interleaving its halves: input t is the pair of samples
// 2t and 2t+1 of the scratch, t < length/2). Returns false, leaving the
// scratch partly written, if some value has no exact double pair.
bool LoadPairs(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
               int last) {
    bool exact = true;
    if (!interleave) {
        for (int i = first; i < last; ++i) {
            exact &= FitsDoublePair(data[i]);
            Split(data[i], cells[i].pair);
        }
    } else {
        const int half = length / 2;
        for (int t = first; t < last; ++t) {
            exact &= FitsDoublePair(data[t]) & FitsDoublePair(data[half + t]);
            Split(data[t], cells[2 * t].pair);
            Split(data[half + t], cells[2 * t + 1].pair);
        }
    }
    return exact;
}

#else

// Every value is its own pair.
bool LoadPairs(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
               int last) {
    LoadValues(data, cells, length, interleave, first, last);
    return true;
}

#endif

// The same inputs as LoadPairs, as 80-bit values. Copies the bytes: an
// Extended assignment would go through FLD/FSTP m80.
void LoadValues(const Extended* data, ScratchSlot* cells, int length, bool interleave, int first,
                int last) {
    if (!interleave) {
        std::memcpy(static_cast<void*>(cells + first), data + first,
                    static_cast<std::size_t>(last - first) * sizeof(Extended));
        return;
    }
    const int half = length / 2;
    for (int t = first; t < last; ++t) {
        std::memcpy(static_cast<void*>(&cells[2 * t]), &data[t], sizeof(Extended));
        std::memcpy(static_cast<void*>(&cells[2 * t + 1]), &data[half + t], sizeof(Extended));
    }
}

struct PairSamples {
    const ScratchSlot* cells;
    ExtendedValue operator()(int i) const {
#ifdef QTX_PORTABLE_ARITHMETIC
        return LoadValue(cells[i].value);
#else
        // Read as bytes: the cells may be the buffer's own, written as Extended.
        DoublePair pair;
        std::memcpy(&pair, &cells[i], sizeof pair);
        return static_cast<Extended>(pair.hi) + static_cast<Extended>(pair.lo);
#endif
    }
};

struct ValueSamples {
    const ScratchSlot* cells;
    ExtendedValue operator()(int i) const { return LoadValue(cells[i].value); }
};

// Samples left by the blocks of a shared phase, some as double pairs and
// some as values (where a block met a value without a pair): each read
// asks which block wrote it. Rare, so its steps take the plain loops.
struct MixedSamples {
    const ScratchSlot* cells;
    const SlotMap* written;  // where the blocks wrote them
    const char* pairs;       // per block: as pairs
    ExtendedValue operator()(int i) const {
        if (pairs[written->Holding(i)] != 0) return PairSamples{cells}(i);
        return LoadValue(cells[i].value);
    }
};

// Byte strides of the kernel: one sample slot, one filter pair. The filter
// stream is addressed with the sample offset scaled by 2.
constexpr std::ptrdiff_t kSlotBytes = sizeof(ScratchSlot);
constexpr std::ptrdiff_t kFilterPairBytes = sizeof(FilterPair);
static_assert(kFilterPairBytes == 2 * kSlotBytes, "the filter stream is addressed as 2 * k");

#ifndef QTX_PORTABLE_ARITHMETIC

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
    [[gnu::noinline]] void NAME(const ScratchSlot* x, const FilterPair* filters, int steps, \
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

void RunBlocks(PairSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
               std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunPairBlocks(s.cells, f, steps, p, q, po, adv, blocks);
}
void RunBlocks(ValueSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
               std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunValueBlocks(s.cells, f, steps, p, q, po, adv, blocks);
}

#else

// Both kinds of samples are values in 16-byte slots.
void RunBlocks(PairSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
               std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunPortableBlocks(s.cells, &f->a, steps, p, q, po, adv, blocks);
}
void RunBlocks(ValueSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
               std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunPortableBlocks(s.cells, &f->a, steps, p, q, po, adv, blocks);
}

#endif

struct StepShape {
    int length;
    int half;
    int mask;
    int taps;  // 2N
    const Extended* lowPass;
    const Extended* highPass;
    TWLSigExtMode mode;
};

// Forward output pair j by the plain loop; for the pairs whose taps reach
// before the start and for a block's odd one out.
template <class Samples>
void ForwardPair(const StepShape& s, Samples x, ForwardOutputs out, int j) {
    PlainForwardPair(x, s.length, {s.lowPass, static_cast<std::size_t>(s.taps)},
                     {s.highPass, static_cast<std::size_t>(s.taps)}, s.mode, j,
                     out.approximations[j], out.details[j]);
}

// Forward output pairs first ... last-1; first is even.
template <class Samples>
void ForwardRange(const StepShape& s, Samples x, const FilterPair* filters, ForwardOutputs out,
                  int first, int last) {
    if constexpr (std::is_same_v<Samples, MixedSamples>) {
        for (int j = first; j < last; ++j) ForwardPair(s, x, out, j);
    } else {
        ForwardKernelRange(s, x, filters, out, first, last);
    }
}

template <class Samples>
void ForwardKernelRange(const StepShape& s, Samples x, const FilterPair* filters,
                        ForwardOutputs out, int first, int last) {
    const int order = s.taps / 2;
    // From firstInner on, no tap reaches before the start.
    const int firstInner = std::clamp(order - 1, first, last);
    for (int j = first; j < firstInner; ++j) ForwardPair(s, x, out, j);
    const int blocks = (last - firstInner) / 2;
    if (blocks > 0) {
        const int j = firstInner;
        Samples start{x.cells + (2 * j + 2 - s.taps)};
        RunBlocks(start, filters, s.taps, out.approximations + j, out.details + j,
                  sizeof(Extended), 2 * sizeof(Extended), blocks);
    }
    for (int j = firstInner + 2 * blocks; j < last; ++j) ForwardPair(s, x, out, j);
}

// Inverse output e in the plain loop's order: ascending j, within j
// ascending k, the low term before the high term. Tap position p = 2j+k+2-2N
// meets e when p = e, and before the start when p wraps (p = e - tL) or is
// mirrored (-p-1 = e + tL) onto e; ascending p within a j is ascending k.
template <class Samples>
void InverseOutput(const StepShape& s, Samples y, Extended* data, int e) {
    const int lowest = 2 - s.taps;  // the tap position of j = 0, k = 0
    std::array<int, kMaxTaps + 1> positions;
    int count = 0;
    if (s.mode == wseWrap) {
        for (int p = e - (e - lowest) / s.length * s.length; p < e; p += s.length)
            positions[count++] = p;
    } else if (s.mode == wseSymmetric && e <= -1 - lowest) {
        for (int p = -1 - e - (-1 - e - lowest) / s.length * s.length; p <= -1 - e; p += s.length)
            positions[count++] = p;
    }
    positions[count++] = e;

    // The j for which tap k = p - lowest - 2j lies in 0 ... 2N-1, as runs
    // in ascending order (positions far apart, as a wrapped one and e, give
    // runs far apart).
    struct Run {
        int first;
        int last;
    };
    std::array<Run, kMaxTaps + 1> runs;
    int runCount = 0;
    for (int i = 0; i < count; ++i) {
        const int reach = positions[i] - lowest;  // 2j + k
        const Run run{std::max(0, (reach - s.taps + 2) >> 1), std::min(s.half - 1, reach >> 1)};
        if (run.first > run.last) continue;
        if (runCount > 0 && run.first <= runs[runCount - 1].last + 1)
            runs[runCount - 1].last = std::max(runs[runCount - 1].last, run.last);
        else
            runs[runCount++] = run;
    }
    ExtendedValue sum = ZeroValue();
    for (int r = 0; r < runCount; ++r) {
        for (int j = runs[r].first; j <= runs[r].last; ++j) {
            const ExtendedValue a = y(2 * j);
            const ExtendedValue d = y(2 * j + 1);
            for (int i = 0; i < count; ++i) {
                const int k = positions[i] - lowest - 2 * j;
                if (k < 0) continue;
                if (k >= s.taps) break;
                AddProduct(sum, LoadValue(s.lowPass[k]), a);
                AddProduct(sum, LoadValue(s.highPass[k]), d);
            }
        }
    }
    StoreValue(data[e], sum);
}

// Inverse outputs first ... last-1; first is even, and so is last unless it
// is the end of the stretch.
template <class Samples>
void InverseRange(const StepShape& s, Samples y, const FilterPair* filters, Extended* data,
                  int first, int last) {
    if constexpr (std::is_same_v<Samples, MixedSamples>) {
        for (int e = first; e < last; ++e) InverseOutput(s, y, data, e);
    } else {
        InverseKernelRange(s, y, filters, data, first, last);
    }
}

template <class Samples>
void InverseKernelRange(const StepShape& s, Samples y, const FilterPair* filters, Extended* data,
                        int first, int last) {
    const int order = s.taps / 2;
    // Outputs lo ... hi receive only the plain terms of j = m ... m+N-1:
    // wrapped taps (p < 0 meets L+p) land beyond hi, and so do the truncated
    // sums at the end; mirrored taps (p < 0 meets -p-1) land below 2N-2.
    const int lo = s.mode == wseSymmetric ? 2 * order - 2 : 0;
    const int hi = s.length - 2 * order + 1;
    const int plainBelow = std::min(last, lo);
    for (int e = first; e < plainBelow; ++e) InverseOutput(s, y, data, e);
    if (lo <= hi) {
        // Kernel block m gives outputs 2m ... 2m+3; 2m >= lo and 2m+1 <= hi.
        const int firstM = std::max(lo, first) / 2;
        const int lastM = std::min(s.half - order, last / 2 - 1);
        const int blocks = (lastM - firstM + 1) / 2;
        if (blocks > 0)
            RunBlocks(Samples{y.cells + 2 * firstM}, filters, s.taps, data + 2 * firstM,
                      data + 2 * firstM + 1, 2 * sizeof(Extended), 4 * sizeof(Extended), blocks);
        const int end = std::min(last, hi + 1);
        for (int e = std::max(first, 2 * (firstM + 2 * std::max(blocks, 0))); e < end; ++e)
            InverseOutput(s, y, data, e);
    }
    for (int e = std::max(first, std::max(lo, hi + 1)); e < last; ++e) InverseOutput(s, y, data, e);
}

// Turns values[first ... last-1] into their exact double pairs in place
// (each cell then holds hi, lo), if every one of them has one; says whether
// it did.
bool PairUpInPlace(Extended* values, int first, int last) {
#ifdef QTX_PORTABLE_ARITHMETIC
    // Values are their own pairs.
    static_cast<void>(values);
    static_cast<void>(first);
    static_cast<void>(last);
    return true;
#else
    bool exact = true;
    for (int i = first; i < last; ++i) exact &= FitsDoublePair(values[i]);
    if (!exact) return false;
    // As Split, over the value's own bytes.
    for (int i = first; i < last; ++i)
        asm volatile(
            "fldt (%0)\n\t"
            "fstl (%0)\n\t"
            "fsubl (%0)\n\t"  // x - hi, exact
            "fstpl %c1(%0)\n\t"
            :
            : "r"(&values[i]), "i"(offsetof(DoublePair, lo))
            : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    return true;
#endif
}

}  // namespace

// The value of each pair in cells[first ... last-1] back as Extended, in
// place: hi + lo, exact since lo = x - hi, or hi alone where lo is zero, so
// that -0 stays -0. The padding bytes are cleared.
void PairsToValuesInPlace(void* pairs, int first, int last) {
#ifdef QTX_PORTABLE_ARITHMETIC
    // Values are their own pairs.
    static_cast<void>(pairs);
    static_cast<void>(first);
    static_cast<void>(last);
#else
    ScratchSlot* const cells = static_cast<ScratchSlot*>(pairs);
    for (int i = first; i < last; ++i) {
        DoublePair pair;
        std::memcpy(&pair, &cells[i], sizeof pair);
        const Extended value = pair.lo == 0.0 ? static_cast<Extended>(pair.hi)
                                              : static_cast<Extended>(pair.hi) + pair.lo;
        unsigned char bytes[sizeof(ScratchSlot)] = {};
        std::memcpy(bytes, &value, 10);
        std::memcpy(&cells[i], bytes, sizeof bytes);
    }
#endif
}

namespace {

// Output pairs a forward step computes at a time before it pairs up their
// approximations: inputs and outputs of a chunk take 32 KiB.
constexpr int kPairUpChunk = 512;

// A step with what its blocks need: filters in the kernel's order, shape,
// and where its samples and outputs are.
struct PlannedStep {
    StepRequest r;
    std::array<FilterPair, kMaxTaps> filters;
    StepShape shape;
    ForwardOutputs out;
    ScratchSlot* cells = nullptr;  // the copy, when the step makes one
    int threads = 1;
    int blocks = 1;
    int inputs = 0;   // elements forward, pairs of elements (one from each half) inverse
    int outputs = 0;  // pairs forward, elements inverse
    // With the 2 taps of order 1 each sample serves only two products, too
    // few to repay splitting it; the 80-bit copy is faster there.
    bool splitPays = false;
};

void CheckFilters(const StepRequest& r) {
    const std::size_t taps = r.lowPass.size();
    if (taps < 2 || taps > kMaxTaps || taps % 2 != 0 || r.highPass.size() != taps)
        throw std::invalid_argument(
            "TransformStepFast: filters of 2 ... 60 taps in matching pairs expected");
}

void Plan(const StepRequest& r, PlannedStep& step) {
    CheckFilters(r);
    step.r = r;
    const int length = r.length;
    const int taps = static_cast<int>(r.lowPass.size());
    step.threads = StepThreads(length, taps, r.sharing);
    step.blocks = StepBlocks(length, taps, r.sharing);
    const int order = taps / 2;
    for (int s = 0; s < taps; ++s) {
        if (!r.inverse) {
            StoreValue(step.filters[s].a, LoadValue(r.lowPass[s]));
            StoreValue(step.filters[s].b, LoadValue(r.highPass[s]));
        } else {
            const int i = order - 1 - s / 2;
            const std::span<const Extended> band = (s % 2 == 0) ? r.lowPass : r.highPass;
            StoreValue(step.filters[s].a, LoadValue(band[2 * i]));
            StoreValue(step.filters[s].b, LoadValue(band[2 * i + 1]));
        }
    }
    // Any mode value other than zero padding and mirroring wraps, as the
    // plain loop's switch has it.
    TWLSigExtMode mode = r.mode;
    if (mode != wseZeroPad && mode != wseSymmetric) mode = wseWrap;
    step.shape = {length, length / 2, length - 1, taps, r.lowPass.data(), r.highPass.data(), mode};
    step.out = r.out.approximations != nullptr ? r.out
                                               : ForwardOutputs{r.data, r.data + length / 2};
    step.inputs = r.inverse ? length / 2 : length;
    step.outputs = r.inverse ? length : length / 2;
    step.splitPays = taps >= 4;
}

// Outputs first ... last-1 (pairs forward, elements inverse) of block
// `block`, and what the block adds on the way.
template <class Samples>
void ComputeBlock(const PlannedStep& step, Samples samples, int block, int first, int last) {
    const StepRequest& r = step.r;
    if (r.inverse) {
        InverseRange(step.shape, samples, step.filters.data(), r.data, first, last);
        return;
    }
    if (r.pairedUp == nullptr) {
        ForwardRange(step.shape, samples, step.filters.data(), step.out, first, last);
    } else {
        // In chunks, each paired up while it is still in the first-level
        // cache; once one has a value without a pair, those before are
        // made values again and the rest stay as they come.
        bool paired = true;
        for (int chunk = first; chunk < last; chunk += kPairUpChunk) {
            const int end = std::min(last, chunk + kPairUpChunk);
            ForwardRange(step.shape, samples, step.filters.data(), step.out, chunk, end);
            if (paired && !PairUpInPlace(step.out.approximations, chunk, end)) {
                paired = false;
                PairsToValuesInPlace(step.out.approximations, first, chunk);
            }
        }
        (*r.pairedUp)[static_cast<std::size_t>(block)] = paired;
    }
    if (r.moved > 0) {
        const int from = BlockBound(r.moved, block, step.blocks, 1);
        const int to = BlockBound(r.moved, block + 1, step.blocks, 1);
        std::memcpy(static_cast<void*>(r.movedTo + from), r.movedFrom + from,
                    static_cast<std::size_t>(to - from) * sizeof(Extended));
    }
}

// The step on the calling thread alone, as one block.
void RunAlone(PlannedStep& step) {
    const StepRequest& r = step.r;
    if (r.pairedUp != nullptr) r.pairedUp->assign(1, 0);
    if (r.samples != StepSamples::kCopied) {
        const ScratchSlot* const carried = static_cast<const ScratchSlot*>(r.carried);
        if (r.samples == StepSamples::kCarriedPairs)
            ComputeBlock(step, PairSamples{carried}, 0, 0, step.outputs);
        else
            ComputeBlock(step, ValueSamples{carried}, 0, 0, step.outputs);
        return;
    }
    if (step.splitPays && LoadPairs(r.data, step.cells, r.length, r.inverse, 0, step.inputs)) {
        ComputeBlock(step, PairSamples{step.cells}, 0, 0, step.outputs);
    } else {
        LoadValues(r.data, step.cells, r.length, r.inverse, 0, step.inputs);
        ComputeBlock(step, ValueSamples{step.cells}, 0, 0, step.outputs);
    }
}

// One phase of a shared step: its copy of the samples, or its outputs.
struct PlannedPhase {
    const PlannedStep* step;
    bool copies;
    PhaseAccess access;
    // Per block, whether the samples it leaves for the next phase (the
    // copy, or a forward step's approximations) are double pairs; null
    // where it leaves none.
    char* pairs = nullptr;
    // Where an output phase's samples come from: the phase before, or (if
    // null) the carried samples, all of the request's kind.
    const PlannedPhase* source = nullptr;
};

// What the blocks of the copy read and write.
PhaseAccess CopyAccess(const PlannedStep& step) {
    const StepRequest& r = step.r;
    PhaseAccess a;
    a.blocks = {step.inputs, step.blocks, 1};
    a.descending = !r.inverse;
    const int half = r.length / 2;
    if (!r.inverse) {
        a.reads[0] = {r.data, a.blocks, 1, 0, 0, r.length};
        a.writes[0] = {step.cells, a.blocks, 1, 0, 0, r.length};
    } else {
        a.reads[0] = {r.data, a.blocks, 1, 0, 0, half};
        a.reads[1] = {r.data + half, a.blocks, 1, 0, 0, half};
        a.writes[0] = {step.cells, a.blocks, 2, 0, 0, r.length};
    }
    return a;
}

// What the blocks of the outputs read (generously at the ends of their
// windows) and write.
PhaseAccess OutputAccess(const PlannedStep& step) {
    const StepRequest& r = step.r;
    const int taps = step.shape.taps;
    const int length = r.length;
    const void* samples = r.samples == StepSamples::kCopied ? step.cells : r.carried;
    const auto slotRange = [](const void* base, int first, int end) {
        const auto start = reinterpret_cast<std::uintptr_t>(base);
        return AddressRange{start + static_cast<std::uintptr_t>(first) * kSlotBytes,
                            start + static_cast<std::uintptr_t>(end) * kSlotBytes};
    };
    PhaseAccess a;
    if (!r.inverse) {
        // Pair j reads samples 2j+2-2N ... 2j+1; those before the start
        // wrap to the end or are mirrored onto the first 2N-2.
        a.blocks = {step.outputs, step.blocks, 4};
        a.descending = true;
        a.reads[0] = {samples, a.blocks, 2, 2 - taps, 0, length};
        if (step.shape.mode == wseWrap)
            a.edge = {slotRange(samples, std::max(0, length - taps), length), taps / 2 - 1};
        else if (step.shape.mode == wseSymmetric)
            a.edge = {slotRange(samples, 0, std::min(length, taps)), taps / 2 - 1};
        a.writes[0] = {step.out.approximations, a.blocks, 1, 0, 0, length / 2};
        a.writes[1] = {step.out.details, a.blocks, 1, 0, 0, length / 2};
        if (r.moved > 0) {
            const Partition moved{r.moved, step.blocks, 1};
            a.reads[1] = {r.movedFrom, moved, 1, 0, 0, r.moved};
            a.writes[2] = {r.movedTo, moved, 1, 0, 0, r.moved};
        }
    } else {
        // Output e reads interleaved samples e-1 ... e+2N-2; the last 2N-2
        // outputs also those at the start that wrap onto them, and the
        // first 2N-2 those mirrored onto them.
        a.blocks = {length, step.blocks, 4};
        a.reads[0] = {samples, a.blocks, 1, -1, taps, length};
        const AddressRange start = slotRange(samples, 0, std::min(length, taps + 2));
        if (step.shape.mode == wseWrap)
            a.edge = {start, 0, length - taps};
        else if (step.shape.mode == wseSymmetric)
            a.edge = {start, taps};
        a.writes[0] = {r.data, a.blocks, 1, 0, 0, length};
    }
    return a;
}

struct TeamRun {
    std::vector<PlannedPhase> phases;
    std::vector<int> blocks;
};

void RunCopyBlock(const PlannedPhase& phase, int block) {
    const PlannedStep& step = *phase.step;
    const StepRequest& r = step.r;
    const int first = phase.access.blocks.Bound(block);
    const int last = phase.access.blocks.Bound(block + 1);
    if (step.splitPays && LoadPairs(r.data, step.cells, r.length, r.inverse, first, last)) {
        phase.pairs[block] = 1;
        return;
    }
    LoadValues(r.data, step.cells, r.length, r.inverse, first, last);
    phase.pairs[block] = 0;
}

void RunOutputBlock(const PlannedPhase& phase, int block) {
    const PlannedStep& step = *phase.step;
    const StepRequest& r = step.r;
    const int first = phase.access.blocks.Bound(block);
    const int last = phase.access.blocks.Bound(block + 1);
    const ScratchSlot* const samples = static_cast<const ScratchSlot*>(
        r.samples == StepSamples::kCopied ? static_cast<const void*>(step.cells) : r.carried);
    bool anyPairs = r.samples != StepSamples::kCarriedValues;
    bool anyValues = r.samples == StepSamples::kCarriedValues;
    if (phase.source != nullptr) {
        // As the blocks of the phase before left the samples this block reads.
        anyPairs = anyValues = false;
        const SlotMap& written = phase.source->access.writes[0];
        const auto look = [&](AddressRange range) {
            for (int c = written.LastMeeting(range); c >= 0; --c) {
                const AddressRange own = written.Of(c);
                if (own.lo >= own.hi) continue;  // an empty block between two that meet it
                if (!own.Meets(range)) break;
                (phase.source->pairs[c] != 0 ? anyPairs : anyValues) = true;
            }
        };
        look(phase.access.reads[0].Of(block));
        if (phase.access.edge.Of(phase.access.blocks, block)) look(phase.access.edge.range);
    }
    if (anyPairs && anyValues)
        ComputeBlock(step, MixedSamples{samples, &phase.source->access.writes[0], phase.source->pairs},
                     block, first, last);
    else if (anyValues)
        ComputeBlock(step, ValueSamples{samples}, block, first, last);
    else
        ComputeBlock(step, PairSamples{samples}, block, first, last);
}

}  // namespace

SharedSteps::SharedSteps() = default;
SharedSteps::~SharedSteps() = default;

void SharedSteps::Add(const StepRequest& request) {
    CheckFilters(request);
    requests_.push_back(request);
}

void SharedSteps::Run() {
    if (requests_.empty()) return;
    const ExactArithmetic exact;
    std::vector<PlannedStep> steps(requests_.size());
    std::size_t scratchBytes = 0;
    int threads = 1;
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        Plan(requests_[i], steps[i]);
        if (requests_[i].samples == StepSamples::kCopied)
            scratchBytes = std::max(scratchBytes, StepScratchBytes(requests_[i].length));
        threads = std::max(threads, steps[i].threads);
    }
    // Claimed first: if this throws, data is untouched.
    StepScratch ownScratch;
    StepScratch& scratch = requests_.front().scratch != nullptr ? *requests_.front().scratch
                                                                : ownScratch;
    ScratchSlot* const cells =
        scratchBytes == 0 ? nullptr : static_cast<ScratchSlot*>(scratch.Reserve(scratchBytes, false));

    std::vector<PlannedPhase> phases;
    phases.reserve(2 * steps.size());
    std::vector<std::vector<char>> copyPairs;
    copyPairs.reserve(steps.size());
    for (PlannedStep& step : steps) {
        const StepRequest& r = step.r;
        if (r.pairedUp != nullptr) r.pairedUp->assign(static_cast<std::size_t>(step.blocks), 0);
        PlannedPhase output{&step, false, {}};
        if (r.samples == StepSamples::kCopied) {
            step.cells = cells;
            copyPairs.emplace_back(static_cast<std::size_t>(step.blocks), 0);
            phases.push_back({&step, true, CopyAccess(step), copyPairs.back().data()});
            output.source = &phases.back();
        } else if (!phases.empty() && phases.back().pairs != nullptr && !phases.back().copies &&
                   phases.back().access.writes[0].base == r.carried) {
            // Carried from the step before, which paired its approximations up.
            output.source = &phases.back();
        }
        output.access = OutputAccess(step);
        if (r.pairedUp != nullptr) output.pairs = r.pairedUp->data();
        phases.push_back(output);
    }
    std::vector<int> blocks;
    blocks.reserve(phases.size());
    for (const PlannedPhase& phase : phases) blocks.push_back(phase.access.blocks.blocks);

    const TeamWork work{
        phases.data(), static_cast<int>(phases.size()), blocks.data(),
        [](void* all, int phase, int position, PositionRange* ranges) {
            const PlannedPhase* const planned = static_cast<const PlannedPhase*>(all);
            const PhaseAccess& access = planned[phase].access;
            return NeededPositions(access, access.Claimed(position), planned[phase - 1].access,
                                   ranges);
        },
        [](void* all, int phase, int position) {
            const PlannedPhase& planned = static_cast<const PlannedPhase*>(all)[phase];
            const int block = planned.access.Claimed(position);
            if (planned.copies)
                RunCopyBlock(planned, block);
            else
                RunOutputBlock(planned, block);
        }};
    RunTeam(threads, work);
}

std::int64_t StepWork(int length, int taps) {
    return static_cast<std::int64_t>(length) * (taps + kSampleProducts);
}

// No block of a shared step has less work than a thread's least share
// (StepSharing::minBlockProducts) divided by this: the steps just long
// enough to share would otherwise be cut into blocks of a microsecond or
// two, which cost more to hand from thread to thread than they take
// (README, "How a call is shared").
constexpr int kLeastBlockShareDivisor = 4;

int StepBlocks(int length, int taps, StepSharing sharing) {
    const int threads = StepThreads(length, taps, sharing);
    if (threads == 1) return 1;
    // A few blocks a thread, taken as threads come free, so that a helper
    // that starts late or runs slowly holds up nobody.
    const std::int64_t products = StepWork(length, taps);
    const std::int64_t leastProducts =
        std::max<std::int64_t>(sharing.minBlockProducts / kLeastBlockShareDivisor, 1);
    const std::int64_t byProducts = std::max<std::int64_t>(products / leastProducts, threads);
    return static_cast<int>(
        std::min<std::int64_t>({threads * kBlocksPerThread, length / 4, byProducts}));
}

void RunStep(const StepRequest& r) {
    CheckFilters(r);
    const int threads = StepThreads(r.length, static_cast<int>(r.lowPass.size()), r.sharing);
    if (threads > 1) {
        SharedSteps shared;
        shared.Add(r);
        shared.Run();
        return;
    }
    const ExactArithmetic exact;
    PlannedStep step;
    Plan(r, step);
    // Claimed first: if this throws, data is untouched.
    StepScratch ownScratch;
    StepScratch& scratch = r.scratch != nullptr ? *r.scratch : ownScratch;
    if (r.samples == StepSamples::kCopied)
        step.cells = static_cast<ScratchSlot*>(scratch.Reserve(StepScratchBytes(r.length), true));
    RunAlone(step);
}

void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse,
                       StepSharing sharing, StepScratch* scratch) {
    if (length <= 1) return;
    RunStep({data, length, lowPass, highPass, mode, inverse, sharing, scratch});
}

std::size_t StepScratchBytes(int length) {
    return static_cast<std::size_t>(length) * sizeof(ScratchSlot);
}

int StepThreads(int length, int taps, StepSharing sharing) {
    const std::int64_t worthIt =
        StepWork(length, taps) / std::max<std::int64_t>(sharing.minBlockProducts, 1);
    if (sharing.threads == 1 || worthIt < 2 || length < std::max(sharing.minLength, 8)) return 1;
    const int threads = sharing.threads == 0 ? UsableCpuCount() : sharing.threads;
    return static_cast<int>(std::min<std::int64_t>({threads, worthIt, length / 4}));
}

}  // namespace QTX
