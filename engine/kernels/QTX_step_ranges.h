#pragma once

// The outputs of a step over a range, for the fast step's blocks: the
// kernel (QTX_step_kernel.h) where it can take them, the plain loop's
// pieces (QTX_plain_step.h) at the start of the stretch, where taps wrap,
// are padded or mirrored, and for the last few.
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
// odd output at once. The kernel forms the four sums of two neighbouring
// output pairs, each in ascending s from +0 as the plain loop's zeroed
// scratch does, so every output has the plain loop's bits whatever range
// holds it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "QTX_extended.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_pair_sample.h"
#include "QTX_plain_step.h"
#include "QTX_step_kernel.h"
#include "QTX_wavelet_types.h"

namespace QTX {

// Where a forward step puts approximation j and detail j: in place, at
// data[j] and data[L/2 + j], or elsewhere when the step reads its samples
// from the buffer itself.
struct ForwardOutputs {
    Extended* approximations;
    Extended* details;
};

// Samples as the kernel reads them: double pairs, or 80-bit values. A kind
// of samples the kernel cannot read says so with kKernelReads = false, and
// its ranges take the plain loop's pieces throughout.
struct PairSamples {
    static constexpr bool kKernelReads = true;
    const ScratchSlot* cells;
    ExtendedValue operator()(int i) const { return LoadPairSample(cells[i]); }
};

struct ValueSamples {
    static constexpr bool kKernelReads = true;
    const ScratchSlot* cells;
    ExtendedValue operator()(int i) const { return LoadValue(cells[i].value); }
};

inline void RunBlocks(PairSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
                      std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunPairBlocks(s.cells, f, steps, p, q, po, adv, blocks);
}
inline void RunBlocks(ValueSamples s, const FilterPair* f, int steps, Extended* p, Extended* q,
                      std::ptrdiff_t po, std::ptrdiff_t adv, int blocks) {
    RunValueBlocks(s.cells, f, steps, p, q, po, adv, blocks);
}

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
        RunBlocks(start, filters, s.taps, out.approximations + j, out.details + j, sizeof(Extended),
                  2 * sizeof(Extended), blocks);
    }
    for (int j = firstInner + 2 * blocks; j < last; ++j) ForwardPair(s, x, out, j);
}

// Forward output pairs first ... last-1; first is even: by the kernel,
// unless the samples are of a kind the kernel cannot read.
template <class Samples>
void ForwardRange(const StepShape& s, Samples x, const FilterPair* filters, ForwardOutputs out,
                  int first, int last) {
    if constexpr (!Samples::kKernelReads) {
        for (int j = first; j < last; ++j) ForwardPair(s, x, out, j);
    } else {
        ForwardKernelRange(s, x, filters, out, first, last);
    }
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

// Inverse outputs first ... last-1; first is even, and so is last unless it
// is the end of the stretch.
template <class Samples>
void InverseRange(const StepShape& s, Samples y, const FilterPair* filters, Extended* data,
                  int first, int last) {
    if constexpr (!Samples::kKernelReads) {
        for (int e = first; e < last; ++e) InverseOutput(s, y, data, e);
    } else {
        InverseKernelRange(s, y, filters, data, first, last);
    }
}

}  // namespace QTX
