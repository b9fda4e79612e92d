#pragma once

// In the portable arithmetic every sample slot holds its value itself.

#include "QTX_extended_arithmetic.h"
#include "QTX_step_kernel.h"

namespace QTX {

inline ExtendedValue LoadPairSample(const ScratchSlot& slot) { return LoadValue(slot.value); }

}  // namespace QTX
