#pragma once

// The steps of a call's lanes, offered in parts to the workers that have no
// lane of their own left. Each worker has a slot on the board; the step it
// runs on its lane goes up there as parts, ranges of the step's outputs
// (QTX_dwt_step.h). The worker takes them from the first on, and so does any
// worker that has run out of lanes, until none is left; the step ends when
// every part is done, and only then does the next step of the lane go up.
// Every output is the sum the whole step forms, so the bits do not depend on
// who computes what.
//
// No worker waits for one that may never come: a step waits only for the
// parts others have taken, which they are running. So the workers can be the
// engine's warm pool threads, and one that comes late, or never, only leaves
// the parts to the others. The last lanes of a call, the one long lane of a
// call, and the few lanes of a call with more workers than lanes all end on
// every worker at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "lanes.h"

namespace QTX {
class DwtScratch;
}

namespace qtxpy {

// A part is worth taking from its owner only with this many products in it:
// below that, finding it and the lines it shares cost about what it saves.
inline constexpr std::int64_t kMinPartProducts = std::int64_t{1} << 16;
// More parts than workers, so that the parts even out; no more than this
// many per worker, so that a step is not cut finer than that needs.
inline constexpr int kPartsPerWorker = 4;

// How many workers a call of `lanes` lanes of `laneProducts` products each
// repays, at most `threads`: beyond the lanes only if a lane's steps can be
// shared out.
int SharingWorkers(int threads, std::int64_t lanes, std::int64_t laneProducts);

// What a part computes: outputs first ... last-1 of a step, with the
// scratch of the worker that takes it.
using PartWork = std::function<void(int first, int last, QTX::DwtScratch& scratch)>;

class StepBoard {
public:
    // Slots for `workers` workers; a part that fails is recorded with the
    // team, which then stops the others.
    StepBoard(int workers, LaneTeam& team);
    ~StepBoard();
    StepBoard(const StepBoard&) = delete;
    StepBoard& operator=(const StepBoard&) = delete;

    // The next lane for worker `index` to own, or false when none is left.
    // Every lane taken is given back with EndLane once done (or failed).
    bool TakeLane(py::ssize_t& lane);
    void EndLane();

    // Runs `work` over outputs 0 ... count-1 of a step worth `products`, as
    // worker `index`: in parts on the board if that pays, else in one piece.
    // Returns when every part is done; throws what the worker's own part
    // threw, or LaneStopped once the team has failed.
    void RunStep(int index, int count, std::int64_t products, const PartWork& work,
                 QTX::DwtScratch& scratch);

    // Takes parts of the others' steps until no lane is left running.
    void Help(int index, QTX::DwtScratch& scratch);

    // Thrown by RunStep on an owner whose team has failed elsewhere: the
    // lane stops, the first failure stays the one raised.
    struct LaneStopped {};

private:
    struct Slot;
    int PartsFor(int count, std::int64_t products) const;
    // Takes the next part of the slot's step; false when none is left.
    static bool TakePart(Slot& slot, int& part, int& parts);
    void RunPart(Slot& slot, int part, int parts, QTX::DwtScratch& scratch);

    const int workers_;
    LaneTeam& team_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int> running_{0};  // lanes taken and not yet ended
};

}  // namespace qtxpy
