#pragma once

// The steps of a call's lanes, offered in parts to every worker. Each worker
// has a slot on the board for the lane it owns; the lane's steps go up there
// one after the other, each as parts, ranges of the step's outputs
// (QTX_dwt_step.h). Any worker takes them, its owner first, and whoever
// finishes the last part of a step puts the next one up: a lane goes on
// while its owner has lost its CPU to another process, and the last lanes of
// a call, the one long lane of a call, and the few lanes of a call with more
// workers than lanes end on every worker at once. Every output is the sum
// the whole step forms, so the bits do not depend on who computes what.
//
// No worker waits for one that may never come: a lane waits only for the
// parts others have taken, which they are running. So the workers can be the
// engine's warm pool threads, and one that comes late, or never, only leaves
// the parts to the others.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "lanes.h"

namespace QTX {
class DwtScratch;
}

namespace qtxpy {

// A step is cut into parts of at least this many products: below that,
// taking a part and the cache lines it shares cost about what sharing saves.
inline constexpr std::int64_t kMinPartProducts = std::int64_t{1} << 15;
// More parts than workers, so that the parts even out; no more than this
// many per worker, so that a step is not cut finer than that needs.
inline constexpr int kPartsPerWorker = 8;

// How many workers a call of `lanes` lanes of `laneProducts` products each
// repays, at most `threads`: beyond the lanes only if a lane's steps can be
// shared out.
int SharingWorkers(int threads, std::int64_t lanes, std::int64_t laneProducts);

// What a part computes: outputs first ... last-1 of a step, with the
// scratch of the worker that takes it.
using PartWork = std::function<void(int first, int last, QTX::DwtScratch& scratch)>;

// One step of a lane: `count` outputs worth `products`.
struct LaneStep {
    int count;
    std::int64_t products;
    PartWork work;
};

class StepBoard {
public:
    // Slots for `workers` workers; a part that fails is recorded with the
    // team, which then stops the others.
    StepBoard(int workers, LaneTeam& team);
    ~StepBoard();
    StepBoard(const StepBoard&) = delete;
    StepBoard& operator=(const StepBoard&) = delete;

    // The next lane to own, or false when none is left. Every lane taken is
    // given back with EndLane once done (or failed).
    bool TakeLane(py::ssize_t& lane);
    void EndLane();

    // Runs the steps of worker `index`'s lane one after the other, each in
    // parts on the board if that pays, else in one piece. Whoever finishes
    // a step's last part takes the lane on to the next, so that the lane
    // goes on while its owner has lost its CPU; the owner meanwhile takes
    // parts of its own lane and of the others'. Returns when the last step
    // is done; throws LaneStopped once the team has failed.
    void RunLane(int index, std::span<const LaneStep> steps, QTX::DwtScratch& scratch);

    // Takes parts of the others' lanes until no lane is left running.
    void Help(int index, QTX::DwtScratch& scratch);

    // Thrown by RunLane on an owner whose team has failed: the lane stops,
    // the first failure stays the one raised.
    struct LaneStopped {};

private:
    struct Slot;
    int PartsFor(int count, std::int64_t products) const;
    // From step `next` on: the steps too short to share run here, the
    // first that is worth sharing goes up in parts; the lane is finished
    // when none is left (or the team has failed).
    void Advance(Slot& slot, std::size_t next, QTX::DwtScratch& scratch);
    // Takes the next part of the slot's step and runs it; false when none
    // is left.
    bool TakeAndRun(Slot& slot, QTX::DwtScratch& scratch);
    // The same from any slot but worker `index`'s.
    bool TakeAndRunOthers(int index, QTX::DwtScratch& scratch);
    // Once the team has failed: the parts nobody has taken counted done.
    void Close(Slot& slot, QTX::DwtScratch& scratch);
    // Counts `finished` parts of the slot's step of `parts` done; the one
    // that counts the last takes the lane on.
    void CountDone(Slot& slot, int parts, int finished, QTX::DwtScratch& scratch);

    const int workers_;
    LaneTeam& team_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int> running_{0};  // lanes taken and not yet ended
};

}  // namespace qtxpy
