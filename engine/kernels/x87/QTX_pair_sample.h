#pragma once

// A sample slot that holds a double pair, read back on the x87: hi + lo,
// exact.

#include <cstring>

#include "QTX_extended_arithmetic.h"
#include "QTX_step_kernel.h"

namespace QTX {

inline ExtendedValue LoadPairSample(const ScratchSlot& slot) {
    // Read as bytes: the slot may be the buffer's own, written as Extended.
    DoublePair pair;
    std::memcpy(&pair, &slot, sizeof pair);
    return static_cast<Extended>(pair.hi) + static_cast<Extended>(pair.lo);
}

}  // namespace QTX
