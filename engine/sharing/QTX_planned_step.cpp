/*
 * Turns a step request into a plan its blocks can share, and runs such a plan as one block on the
 * calling thread. Planning leaves step.cells unset, so a copying step needs its scratch array
 * assigned in between.
 */
#include "QTX_planned_step.h"

namespace QTX {

void CheckFilters(const StepRequest& r) {
    CheckFilterPair(r.lowPass, r.highPass, "TransformStepFast: ");
}

void Plan(const StepRequest& r, PlannedStep& step) {
    // Must come before the filters are filled in: step.filters has room for kMaxTaps pairs only.
    CheckFilters(r);
    step.r = r;
    const int length = r.length;
    const int taps = static_cast<int>(r.lowPass.size());
    step.threads = StepThreads(length, taps, r.sharing);
    step.blocks = StepBlocks(length, taps, r.sharing);
    FillFilterStream(r.lowPass, r.highPass, r.inverse, step.filters.data());
    step.shape = {length,           length / 2,        length - 1,           taps,
                  r.lowPass.data(), r.highPass.data(), EffectiveMode(r.mode)};
    // In place, length 8 puts approximations at data[0..3] and details at data[4..7].
    step.out =
        r.out.approximations != nullptr ? r.out : ForwardOutputs{r.data, r.data + length / 2};
    step.inputs = r.inverse ? length / 2 : length;
    step.outputs = r.inverse ? length : length / 2;
    step.splitPays = taps >= 4;
}

void RunAlone(PlannedStep& step) {
    const StepRequest& r = step.r;
    // ComputeBlock writes entry 0, so it must exist first.
    if (r.pairedUp != nullptr) r.pairedUp->assign(1, 0);
    if (r.samples != StepSamples::kCopied) {
        const ScratchSlot* const carried = static_cast<const ScratchSlot*>(r.carried);
        if (r.samples == StepSamples::kCarriedPairs)
            ComputeBlock(step, PairSamples{carried}, 0, 0, step.outputs);
        else
            ComputeBlock(step, ValueSamples{carried}, 0, 0, step.outputs);
        return;
    }
    if (step.splitPays && LoadPairs(r.data, step.cells, r.length, r.inverse, 0, step.inputs)) {
        ComputeBlock(step, PairSamples{step.cells}, 0, 0, step.outputs);
    } else {
        // Starts over from r.data, still intact because no output is written before the copy is
        // complete.
        LoadValues(r.data, step.cells, r.length, r.inverse, 0, step.inputs);
        ComputeBlock(step, ValueSamples{step.cells}, 0, 0, step.outputs);
    }
}

}  // namespace QTX
