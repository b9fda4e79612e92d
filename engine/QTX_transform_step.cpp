/*
 * Wraps a plain call into a StepRequest, checks its filters, then runs it through SharedSteps when
 * StepThreads gives more than one thread, or plans and runs it on the calling thread.
 */
#include "QTX_transform_step.h"

#include "QTX_extended_arithmetic.h"
#include "QTX_planned_step.h"

namespace QTX {

void RunStep(const StepRequest& r) {
    CheckFilters(r);
    const int threads = StepThreads(r.length, static_cast<int>(r.lowPass.size()), r.sharing);
    if (threads > 1) {
        SharedSteps shared;
        shared.Add(r);
        shared.Run();
        return;
    }
    const ExactArithmetic exact;
    PlannedStep step;
    Plan(r, step);
    // Claimed first: if this throws, data is untouched.
    StepScratch ownScratch;
    // Without a caller's scratch, step.cells points into ownScratch, which must therefore outlive
    // RunAlone.
    StepScratch& scratch = r.scratch != nullptr ? *r.scratch : ownScratch;
    // Carried samples are already in place, so only a copying step reserves here.
    if (r.samples == StepSamples::kCopied)
        step.cells = static_cast<ScratchSlot*>(scratch.Reserve(StepScratchBytes(r.length), true));
    RunAlone(step);
}

void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse,
                       StepSharing sharing, StepScratch* scratch) {
    // Returns ahead of CheckFilters, so length 1 or less never has its filters refused.
    if (length <= 1) return;
    RunStep({data, length, lowPass, highPass, mode, inverse, sharing, scratch});
}

}  // namespace QTX
