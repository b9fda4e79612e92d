#pragma once

// One analysis or synthesis step of the wavelet transform, computed fast but
// with the same bits as the plain tap loop it replaces:
//
//   for j = 0 ... L/2-1, for k = 0 ... 2N-1:
//     p = 2j + k + 2 - 2N, mapped to e by the extension mode (or skipped)
//     forward:  T[j] += lo[k] * x[e];  T[L/2+j] += hi[k] * x[e]
//     inverse:  T[e] += lo[k] * x[j];  T[e] += hi[k] * x[L/2+j]
//
// Every product and every sum is rounded to Extended and the sums into each
// output element are formed in the loop's order; only the order in which
// different output elements are computed differs.

#include <span>

#include "QTX_extended.h"
#include "QTX_wavelet.h"

namespace QTX {

// Transforms data[0 ... length-1] in place. length is a power of two; 1 or
// less does nothing. lowPass and highPass hold the same even number of taps.
// The one scratch array of `length` values is allocated before data is
// touched, so std::bad_alloc leaves data as it was.
void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse);

}  // namespace QTX
