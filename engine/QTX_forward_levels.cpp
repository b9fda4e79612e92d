#include "QTX_forward_levels.h"

#include <algorithm>
#include <cstring>

#include "QTX_block_access.h"
#include "QTX_exact_arithmetic.h"
#include "QTX_step_request.h"
#include "QTX_transform_step.h"

namespace QTX {

ForwardLevels::ForwardLevels(Extended* data, std::span<const Extended> lowPass,
                             std::span<const Extended> highPass, TWLSigExtMode mode,
                             StepSharing sharing, StepScratch& scratch)
    : data_(data),
      lowPass_(lowPass),
      highPass_(highPass),
      mode_(mode),
      sharing_(sharing),
      scratch_(scratch) {}

ForwardLevels::~ForwardLevels() { Finish(); }

void ForwardLevels::Step(int length, bool last) {
    if (length <= 1) return;
    // Approximations that did not all become pairs are made values again:
    // the next step reads them all one way.
    const bool allPaired =
        std::all_of(pairedUp_.begin(), pairedUp_.end(), [](char paired) { return paired != 0; });
    if (carried_ != Carried::kNothing && !allPaired) {
        const ExactArithmetic exact;
        ValuesBack(carried_ == Carried::kInBuffer ? data_ : ScratchValues());
        carried_ = carried_ == Carried::kInBuffer ? Carried::kNothing : Carried::kValuesInScratch;
    }
    // The step's own flags: those of the step before still describe the
    // carried values until this step has run.
    std::vector<char> flags;
    Carried next = Carried::kNothing;
    const StepRequest request = Request(length, last, &flags, next);
    RunStep(request);
    pairedUp_.swap(flags);
    carried_ = next;
    approximations_ = length / 2;
    // A last step from the buffer left its outputs in the scratch array.
    if (last) Finish();
}

StepRequest ForwardLevels::Request(int length, bool last, std::vector<char>* flags,
                                   Carried& next) const {
    StepRequest request{data_, length, lowPass_, highPass_, mode_, false, sharing_, &scratch_};
    request.pairedUp = last ? nullptr : flags;
    next = Carried::kNothing;
    switch (carried_) {
        case Carried::kNothing:
            // Read from the scratch copy; the outputs go in place.
            next = last ? Carried::kNothing : Carried::kInBuffer;
            break;
        case Carried::kInBuffer:
            // Read from the buffer; the outputs go to the scratch array,
            // the details to wait there for the step after.
            request.samples = StepSamples::kCarriedPairs;
            request.carried = data_;
            request.out = {ScratchValues(), ScratchValues() + length / 2};
            next = Carried::kInScratch;
            break;
        case Carried::kInScratch:
        case Carried::kValuesInScratch:
            // Read from the scratch array; the outputs go in place, and the
            // details of the step before (beyond this step's stretch) home.
            request.samples = carried_ == Carried::kInScratch ? StepSamples::kCarriedPairs
                                                              : StepSamples::kCarriedValues;
            request.carried = scratch_.Cells();
            request.movedFrom = ScratchValues() + length;
            request.movedTo = data_ + length;
            request.moved = length;
            next = last ? Carried::kNothing : Carried::kInBuffer;
            break;
    }
    return request;
}

void ForwardLevels::Levels(int size, int levels) {
    const int taps = static_cast<int>(lowPass_.size());
    int length = size;
    int steps = 0;
    const auto isLast = [&] { return length / 2 < 2 || steps == levels; };
    int shared = 0;
    for (int l = size; l >= 2 && shared < levels && StepThreads(l, taps, sharing_) > 1; l /= 2)
        ++shared;
    if (shared > 0) {
        // Every step's flags, each describing its approximations as they
        // stand for the step after; the step after reads them block by
        // block as they are, and only the last are kept.
        std::vector<std::vector<char>> flags(static_cast<std::size_t>(shared));
        // Claimed before the requests, which point into it; the first step
        // needs the largest.
        scratch_.Reserve(StepScratchBytes(size), false);
        SharedSteps team;
        bool last = false;
        for (int i = 0; i < shared; ++i, length /= 2) {
            ++steps;
            last = isLast();
            Carried next = Carried::kNothing;
            team.Add(Request(length, last, &flags[static_cast<std::size_t>(i)], next));
            carried_ = next;
        }
        team.Run();
        pairedUp_.swap(flags.back());
        approximations_ = length;  // of the last step, over 2 * length
        if (last) {
            Finish();
            return;
        }
    }
    for (; length >= 2 && steps < levels; length /= 2) {
        ++steps;
        Step(length, isLast());
    }
}

void ForwardLevels::Finish() noexcept {
    if (carried_ == Carried::kNothing) return;
    const ExactArithmetic exact;
    if (carried_ == Carried::kInBuffer) {
        ValuesBack(data_);
    } else {
        // Approximations and details in the scratch array, as the step from
        // the buffer left them.
        if (carried_ == Carried::kInScratch) ValuesBack(ScratchValues());
        std::memcpy(static_cast<void*>(data_), ScratchValues(),
                    2 * static_cast<std::size_t>(approximations_) * sizeof(Extended));
    }
    carried_ = Carried::kNothing;
    pairedUp_.clear();
}

Extended* ForwardLevels::ScratchValues() const { return static_cast<Extended*>(scratch_.Cells()); }

void ForwardLevels::ValuesBack(Extended* approximations) noexcept {
    const int blocks = static_cast<int>(pairedUp_.size());
    for (int block = 0; block < blocks; ++block) {
        if (pairedUp_[static_cast<std::size_t>(block)] == 0) continue;
        const int first = BlockBound(approximations_, block, blocks, 4);
        const int last = BlockBound(approximations_, block + 1, blocks, 4);
        PairsToValuesInPlace(approximations, first, last);
        pairedUp_[static_cast<std::size_t>(block)] = 0;
    }
}

}  // namespace QTX
