#pragma once

// A transform step as the multi-level forward transform asks for it: from
// samples a step before has left in place, with its outputs where the next
// step wants them, and the steps of one call run by one team. The plain
// case is TransformStepFast (QTX_transform_step.h); ForwardLevels
// (QTX_forward_levels.h) builds on the rest.

#include <span>
#include <vector>

#include "QTX_extended.h"
#include "QTX_step_ranges.h"
#include "QTX_step_scratch.h"
#include "QTX_step_sharing.h"
#include "QTX_wavelet_types.h"

namespace QTX {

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

// Steps that follow each other, run by one team of threads handed out once
// (QTX_block_team.h): a block of a step waits only for the blocks of the
// step before whose outputs it reads or whose inputs it overwrites, so the
// threads need not meet between steps. Each step has the bits of RunStep.
// The steps of one run share one scratch array (the first request's, or
// one of its own), claimed by Run before any step starts; a forward step
// whose samples are carried from the step before it reads them as that
// step left them, block by block.
class SharedSteps {
public:
    SharedSteps();
    ~SharedSteps();
    SharedSteps(const SharedSteps&) = delete;
    SharedSteps& operator=(const SharedSteps&) = delete;

    void Add(const StepRequest& request);
    // Allocates only before any step has run: std::bad_alloc leaves the
    // data as it was.
    void Run();

private:
    std::vector<StepRequest> requests_;
};

}  // namespace QTX
