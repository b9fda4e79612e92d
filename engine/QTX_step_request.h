#pragma once

// A transform step as the multi-level forward transform asks for it: from
// samples a step before has left in place, with its outputs where the next
// step wants them. TransformStepFast (QTX_transform_step.h) is the plain
// case; ForwardLevels (QTX_forward_levels.h) builds on the rest.

#include <span>
#include <vector>

#include "QTX_extended.h"
#include "QTX_step_scratch.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"

namespace QTX {

// Where a forward step puts approximation j and detail j: in place, at
// data[j] and data[L/2 + j], or elsewhere when the step reads its samples
// from the buffer itself.
struct ForwardOutputs {
    Extended* approximations;
    Extended* details;
};

// Where a step takes its samples from.
enum class StepSamples {
    kCopied,        // the step copies data into its scratch array first
    kCarriedPairs,  // already there as double pairs (forward, from the step before)
    kCarriedValues  // already there as Extended values
};

// One step, with what a forward step of a multi-level call may add.
struct StepRequest {
    Extended* data;
    int length;
    std::span<const Extended> lowPass;
    std::span<const Extended> highPass;
    TWLSigExtMode mode;
    bool inverse;
    StepSharing sharing;
    StepScratch* scratch;
    StepSamples samples = StepSamples::kCopied;
    const void* carried = nullptr;         // the carried samples, as slots of 16 bytes
    ForwardOutputs out{nullptr, nullptr};  // forward; null: in place
    // Forward: turn each block's approximations into double pairs where
    // they all have one, and say so for the block.
    std::vector<char>* pairedUp = nullptr;
    // Forward: details of the step before, moved from the scratch array
    // into the buffer on the way (neither read nor written by this step).
    const Extended* movedFrom = nullptr;
    Extended* movedTo = nullptr;
    int moved = 0;
};

// Runs the step `request` asks for, with the bits of TransformStepFast.
void RunStep(const StepRequest& request);

// Block `block` of `blocks` over `count` items starts here; its start is a
// multiple of `alignment` (a power of two). Block `blocks` starts at count.
int BlockBound(int count, int block, int blocks, int alignment);

// Each exact double pair in the 16-byte slots pairs[first ... last-1] back
// as the Extended value hi + lo, in place.
void PairsToValuesInPlace(void* pairs, int first, int last);

}  // namespace QTX
