#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QTX_block_access.h"
#include "QTX_block_team.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_planned_step.h"
#include "QTX_step_request.h"
#include "QTX_step_scratch.h"

// The steps of one call as phases of one team (QTX_block_team.h). A long
// stretch is shared out in contiguous blocks of outputs: first each block's
// share of the scratch copy, then, once the copy a block reads stands, its
// outputs. Every output is computed alone and by the same code whatever
// block holds it (QTX_planned_step.h), so the bits do not depend on the
// split. A forward step of a multi-level call may find its samples already
// in place as pairs (QTX_forward_levels.h) and then has only its outputs to
// compute. What each block reads and writes (QTX_block_access.h) says which
// blocks of the phase before it waits for.

namespace QTX {

namespace {

// Samples left by the blocks of a shared phase, some as double pairs and
// some as values (where a block met a value without a pair): each read
// asks which block wrote it. Rare, so its steps take the plain loops.
struct MixedSamples {
    static constexpr bool kKernelReads = false;
    const ScratchSlot* cells;
    const SlotMap* written;  // where the blocks wrote them
    const char* pairs;       // per block: as pairs
    ExtendedValue operator()(int i) const {
        if (pairs[written->Holding(i)] != 0) return PairSamples{cells}(i);
        return LoadValue(cells[i].value);
    }
};

// One phase of a shared step: its copy of the samples, or its outputs.
struct PlannedPhase {
    const PlannedStep* step;
    bool copies;
    PhaseAccess access;
    // Per block, whether the samples it leaves for the next phase (the
    // copy, or a forward step's approximations) are double pairs; null
    // where it leaves none.
    char* pairs = nullptr;
    // Where an output phase's samples come from: the phase before, or (if
    // not) the carried samples, all of the request's kind.
    bool fromPhaseBefore = false;
};

// What the blocks of the copy read and write.
PhaseAccess CopyAccess(const PlannedStep& step) {
    const StepRequest& r = step.r;
    PhaseAccess a;
    a.blocks = {step.inputs, step.blocks, 1};
    a.descending = !r.inverse;
    const int half = r.length / 2;
    if (!r.inverse) {
        a.reads[0] = {r.data, a.blocks, 1, 0, 0, r.length};
        a.writes[0] = {step.cells, a.blocks, 1, 0, 0, r.length};
    } else {
        a.reads[0] = {r.data, a.blocks, 1, 0, 0, half};
        a.reads[1] = {r.data + half, a.blocks, 1, 0, 0, half};
        a.writes[0] = {step.cells, a.blocks, 2, 0, 0, r.length};
    }
    return a;
}

// What the blocks of the outputs read (generously at the ends of their
// windows) and write.
PhaseAccess OutputAccess(const PlannedStep& step) {
    const StepRequest& r = step.r;
    const int taps = step.shape.taps;
    const int length = r.length;
    const void* samples = r.samples == StepSamples::kCopied ? step.cells : r.carried;
    const auto slotRange = [](const void* base, int first, int end) {
        const auto start = reinterpret_cast<std::uintptr_t>(base);
        return AddressRange{start + static_cast<std::uintptr_t>(first) * kSlotBytes,
                            start + static_cast<std::uintptr_t>(end) * kSlotBytes};
    };
    PhaseAccess a;
    if (!r.inverse) {
        // Pair j reads samples 2j+2-2N ... 2j+1; those before the start
        // wrap to the end or are mirrored onto the first 2N-2.
        a.blocks = {step.outputs, step.blocks, 4};
        a.descending = true;
        a.reads[0] = {samples, a.blocks, 2, 2 - taps, 0, length};
        if (step.shape.mode == wseWrap)
            a.edge = {slotRange(samples, std::max(0, length - taps), length), taps / 2 - 1};
        else if (step.shape.mode == wseSymmetric)
            a.edge = {slotRange(samples, 0, std::min(length, taps)), taps / 2 - 1};
        a.writes[0] = {step.out.approximations, a.blocks, 1, 0, 0, length / 2};
        a.writes[1] = {step.out.details, a.blocks, 1, 0, 0, length / 2};
        if (r.moved > 0) {
            const Partition moved{r.moved, step.blocks, 1};
            a.reads[1] = {r.movedFrom, moved, 1, 0, 0, r.moved};
            a.writes[2] = {r.movedTo, moved, 1, 0, 0, r.moved};
        }
    } else {
        // Output e reads interleaved samples e-1 ... e+2N-2; the last 2N-2
        // outputs also those at the start that wrap onto them, and the
        // first 2N-2 those mirrored onto them.
        a.blocks = {length, step.blocks, 4};
        a.reads[0] = {samples, a.blocks, 1, -1, taps, length};
        const AddressRange start = slotRange(samples, 0, std::min(length, taps + 2));
        if (step.shape.mode == wseWrap)
            a.edge = {start, 0, length - taps};
        else if (step.shape.mode == wseSymmetric)
            a.edge = {start, taps};
        a.writes[0] = {r.data, a.blocks, 1, 0, 0, length};
    }
    return a;
}

void RunCopyBlock(const PlannedPhase& phase, int block) {
    const PlannedStep& step = *phase.step;
    const StepRequest& r = step.r;
    const int first = phase.access.blocks.Bound(block);
    const int last = phase.access.blocks.Bound(block + 1);
    if (step.splitPays && LoadPairs(r.data, step.cells, r.length, r.inverse, first, last)) {
        phase.pairs[block] = 1;
        return;
    }
    LoadValues(r.data, step.cells, r.length, r.inverse, first, last);
    phase.pairs[block] = 0;
}

// Block `block` of phases[index], an output phase.
void RunOutputBlock(const PlannedPhase* phases, int index, int block) {
    const PlannedPhase& phase = phases[index];
    const PlannedPhase* const source = phase.fromPhaseBefore ? &phases[index - 1] : nullptr;
    const PlannedStep& step = *phase.step;
    const StepRequest& r = step.r;
    const int first = phase.access.blocks.Bound(block);
    const int last = phase.access.blocks.Bound(block + 1);
    const ScratchSlot* const samples = static_cast<const ScratchSlot*>(
        r.samples == StepSamples::kCopied ? static_cast<const void*>(step.cells) : r.carried);
    bool anyPairs = r.samples != StepSamples::kCarriedValues;
    bool anyValues = r.samples == StepSamples::kCarriedValues;
    if (source != nullptr) {
        // As the blocks of the phase before left the samples this block reads.
        anyPairs = anyValues = false;
        const SlotMap& written = source->access.writes[0];
        const auto look = [&](AddressRange range) {
            for (int c = written.LastMeeting(range); c >= 0; --c) {
                const AddressRange own = written.Of(c);
                if (own.lo >= own.hi) continue;  // an empty block between two that meet it
                if (!own.Meets(range)) break;
                (source->pairs[c] != 0 ? anyPairs : anyValues) = true;
            }
        };
        look(phase.access.reads[0].Of(block));
        if (phase.access.edge.Of(phase.access.blocks, block)) look(phase.access.edge.range);
    }
    if (anyPairs && anyValues)
        ComputeBlock(step, MixedSamples{samples, &source->access.writes[0], source->pairs}, block,
                     first, last);
    else if (anyValues)
        ComputeBlock(step, ValueSamples{samples}, block, first, last);
    else
        ComputeBlock(step, PairSamples{samples}, block, first, last);
}

}  // namespace

SharedSteps::SharedSteps() = default;
SharedSteps::~SharedSteps() = default;

void SharedSteps::Add(const StepRequest& request) {
    CheckFilters(request);
    requests_.push_back(request);
}

void SharedSteps::Run() {
    if (requests_.empty()) return;
    const ExactArithmetic exact;
    std::vector<PlannedStep> steps(requests_.size());
    std::size_t scratchBytes = 0;
    int threads = 1;
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        Plan(requests_[i], steps[i]);
        if (requests_[i].samples == StepSamples::kCopied)
            scratchBytes = std::max(scratchBytes, StepScratchBytes(requests_[i].length));
        threads = std::max(threads, steps[i].threads);
    }
    // Claimed first: if this throws, data is untouched.
    StepScratch ownScratch;
    StepScratch& scratch =
        requests_.front().scratch != nullptr ? *requests_.front().scratch : ownScratch;
    ScratchSlot* const cells =
        scratchBytes == 0 ? nullptr
                          : static_cast<ScratchSlot*>(scratch.Reserve(scratchBytes, false));

    std::vector<PlannedPhase> phases;
    // Per copy phase, its blocks' flags; each list keeps its place in
    // memory while more are added.
    std::vector<std::vector<char>> copyPairs;
    for (PlannedStep& step : steps) {
        const StepRequest& r = step.r;
        if (r.pairedUp != nullptr) r.pairedUp->assign(static_cast<std::size_t>(step.blocks), 0);
        PlannedPhase output{&step, false, {}};
        if (r.samples == StepSamples::kCopied) {
            step.cells = cells;
            copyPairs.emplace_back(static_cast<std::size_t>(step.blocks), 0);
            phases.push_back({&step, true, CopyAccess(step), copyPairs.back().data()});
            output.fromPhaseBefore = true;
        } else if (!phases.empty() && phases.back().pairs != nullptr && !phases.back().copies &&
                   phases.back().access.writes[0].base == r.carried) {
            // Carried from the step before, which paired its approximations up.
            output.fromPhaseBefore = true;
        }
        output.access = OutputAccess(step);
        if (r.pairedUp != nullptr) output.pairs = r.pairedUp->data();
        phases.push_back(output);
    }
    std::vector<int> blocks;
    blocks.reserve(phases.size());
    for (const PlannedPhase& phase : phases) blocks.push_back(phase.access.blocks.blocks);

    const TeamWork work{
        phases.data(), static_cast<int>(phases.size()), blocks.data(),
        [](void* all, int phase, int position, PositionRange* ranges) {
            const PlannedPhase* const planned = static_cast<const PlannedPhase*>(all);
            const PhaseAccess& access = planned[phase].access;
            return NeededPositions(access, access.Claimed(position), planned[phase - 1].access,
                                   ranges);
        },
        [](void* all, int phase, int position) {
            const PlannedPhase* const planned = static_cast<const PlannedPhase*>(all);
            const int block = planned[phase].access.Claimed(position);
            if (planned[phase].copies)
                RunCopyBlock(planned[phase], block);
            else
                RunOutputBlock(planned, phase, block);
        }};
    RunTeam(threads, work);
}

}  // namespace QTX
