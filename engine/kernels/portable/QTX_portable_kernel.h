#pragma once

// The fast step's kernel in portable arithmetic (QTX_ARITHMETIC=portable):
// the same four sums as the x87 kernel in QTX_transform_step.cpp, each a
// chain of MultiplyAdd over 16-byte slots. Four chains side by side keep the
// integer units busy while each sum waits for its product.

#include <cstddef>

#include "QTX_extended.h"

namespace QTX {

// Runs `blocks` blocks. Block n reads sample slots samples[4n ...] and the
// filter stream filters[0 ... 2*steps-1], pairs (a_s, b_s) one after the
// other, and forms, each in ascending s from +0,
//   S0 = sum a_s * y[4n+s]    S2 = sum b_s * y[4n+s]
//   S1 = sum a_s * y[4n+2+s]  S3 = sum b_s * y[4n+2+s]
// storing S0 at p, S1 at p + pairOffset bytes, S2 at q and S3 at
// q + pairOffset, where p and q move on by `advance` bytes per block.
void RunPortableBlocks(const void* samples, const Extended* filters, int steps, Extended* p,
                       Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks);

}  // namespace QTX
