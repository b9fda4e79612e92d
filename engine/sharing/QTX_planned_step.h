#pragma once

// A step planned for its blocks: its filters in the kernel's order, its
// shape, where its samples and outputs are, how many threads and blocks
// share it; and the outputs of one block, which are the same bits whatever
// block holds them and whichever thread runs it.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "QTX_block_access.h"
#include "QTX_step_kernel.h"
#include "QTX_step_ranges.h"
#include "QTX_step_request.h"

namespace QTX {

// Output pairs a forward step computes at a time before it pairs up their
// approximations: inputs and outputs of a chunk take 32 KiB.
inline constexpr int kPairUpChunk = 512;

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

// Throws std::invalid_argument unless the filters are 2 ... kMaxTaps taps,
// an even number, in matching pairs.
void CheckFilters(const StepRequest& r);

void Plan(const StepRequest& r, PlannedStep& step);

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
void RunAlone(PlannedStep& step);

}  // namespace QTX
