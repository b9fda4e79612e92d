#include "QTX_transform_levels.h"

#include <algorithm>
#include <new>

#include "QTX_forward_levels.h"
#include "QTX_step_kernel.h"
#include "QTX_step_request.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"

namespace QTX {

void TransformLevelsFast(Extended* data, int size, int levels, bool inverse,
                         std::span<const Extended> lowPass, std::span<const Extended> highPass,
                         TWLSigExtMode mode, StepSharing sharing, StepScratch& scratch) {
    levels = std::max(levels, 1);
    if (size < 2) return;
    const int taps = static_cast<int>(lowPass.size());
    if (!inverse) {
        // Each step leaves its approximations where the next one reads them
        // (QTX_forward_levels.h); the destructor puts them back, also when a
        // step throws.
        ForwardLevels forward(data, lowPass, highPass, mode, sharing, scratch);
        forward.Levels(size, levels);
        return;
    }
    const int last = levels >= TWavelet1D::kMaxLevels ? size : std::min(size, 1 << levels);
    // Faulted in at once only if the last step runs on this thread alone;
    // a shared step has each thread fault in its own part.
    const bool alone = StepThreads(last, taps, sharing) == 1;
    bool reserved = true;
    try {
        scratch.Reserve(StepScratchBytes(last), alone);
    } catch (const std::bad_alloc&) {
        reserved = false;
    }
    // The short steps first, here; the long ones, which come last, go to
    // one team at once.
    SharedSteps shared;
    int steps = 0;
    for (int length = 2; length <= size && steps < levels; length *= 2, ++steps) {
        const StepRequest request{data, length, lowPass, highPass, mode, true, sharing, &scratch};
        if (reserved && StepThreads(length, taps, sharing) > 1)
            shared.Add(request);
        else
            RunStep(request);
    }
    shared.Run();
}

}  // namespace QTX
