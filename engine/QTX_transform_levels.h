#pragma once

// The steps of one multi-level call, as TWavelet1D::TransformLevels runs
// them: forward over data[0 ... size-1], then the first half, and so on;
// inverse over the first 2, 4, ... values up to the whole. The steps long
// enough to share run as one team (SharedSteps), the others alone on the
// calling thread; every step has the bits of TransformStepFast, and takes
// the filters it takes (2 ... kMaxTaps taps, an even number, in matching
// pairs).
//
// Memory: forward, the first step claims the scratch array of `size`
// values before anything runs. Inverse, the largest array is tried first;
// if it cannot be had, each step runs alone and grows the array in turn, so
// that the steps that fit run before the one that does not, which throws
// std::bad_alloc and leaves the buffer as the steps before it left it.

#include <span>

#include "QTX_extended.h"
#include "QTX_step_scratch.h"
#include "QTX_step_sharing.h"
#include "QTX_wavelet_types.h"

namespace QTX {

void TransformLevelsFast(Extended* data, int size, int levels, bool inverse,
                         std::span<const Extended> lowPass, std::span<const Extended> highPass,
                         TWLSigExtMode mode, StepSharing sharing, StepScratch& scratch);

}  // namespace QTX
