#pragma once

// One analysis or synthesis step of the wavelet transform, computed fast but
// with the same bits as the plain tap loop it replaces (QTX_plain_step.h):
//
//   for j = 0 ... L/2-1, for k = 0 ... 2N-1:
//     p = 2j + k + 2 - 2N, mapped to e by the extension mode (or skipped)
//     forward:  T[j] += lo[k] * x[e];  T[L/2+j] += hi[k] * x[e]
//     inverse:  T[e] += lo[k] * x[j];  T[e] += hi[k] * x[L/2+j]
//
// Every product and every sum is rounded to Extended and the sums into each
// output element are formed in the loop's order; only the order in which
// different output elements are computed differs. The kernel is in
// kernels/, the sharing of a long step over threads in sharing/.

#include <span>

#include "QTX_extended.h"
#include "QTX_step_kernel.h"
#include "QTX_step_request.h"
#include "QTX_step_scratch.h"
#include "QTX_step_sharing.h"
#include "QTX_wavelet_types.h"

namespace QTX {

// Transforms data[0 ... length-1] in place. length is a power of two; 1 or
// less does nothing. lowPass and highPass hold the same even number of taps,
// 2 ... kMaxTaps (102); other filters are refused with std::invalid_argument
// before anything changes.
// The one scratch array of `length` values (taken from `scratch` if given,
// which keeps it for the next step) is had before data is touched, so
// std::bad_alloc leaves data as it was. The bits do not depend on `sharing`.
void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse,
                       StepSharing sharing = {}, StepScratch* scratch = nullptr);

// Runs the step `request` asks for, with the bits of TransformStepFast: on
// the calling thread alone, or shared (SharedSteps) where it is long enough.
void RunStep(const StepRequest& request);

}  // namespace QTX
