#pragma once

// Lanes shared by crews of workers, for the lanes that would leave workers
// idle: a call of fewer lanes than workers, and the lanes beyond one round
// of the workers in a call of fewer than two rounds (20 lanes on 15
// workers: first 5 crews of 3 workers, one for each of 5 lanes, then 15
// lanes taken one by one). The crews go first, while the workers start
// together; at the end, the workers would come to their crews as their
// last lanes end, one after another. A crew runs its lane's levels one after the
// other, each level's outputs shared out among the members in ranges
// (QTX_dwt_step.h), and meets at a barrier between levels. Every output is
// the sum the whole step forms, so the bits do not depend on who computes
// what. A step too short to repay a meeting runs on the crew's first member
// alone.

#include <pybind11/numpy.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "lanes.h"

namespace qtxpy {

// A member of a crew gets a share of a step only with this many products
// in it: below that, meeting at the barrier costs about as much as it saves.
inline constexpr std::int64_t kMinShareProducts = std::int64_t{1} << 16;

// Lanes 0 ... crews-1 go to `crews` crews, one a crew (none if crews is 0);
// the others to the workers one by one.
struct CrewPlan {
    int crews;
};

// The workers `lanes` lanes of `laneProducts` products each repay, at most
// `threads`, and how they share the lanes.
struct LaneSharing {
    int workers;
    CrewPlan plan;
};
LaneSharing ShareLanes(int threads, py::ssize_t lanes, std::int64_t laneProducts);

// The members of a crew meet between steps, a few dozen microseconds
// apart: a waiting member spins for up to kCrewSpin by the clock before it
// sleeps, since a futex wake-up in a virtual machine costs about as long as
// a short step.
inline constexpr std::chrono::microseconds kCrewSpin{200};

class Crew {
public:
    explicit Crew(int members) : members_(members), expected_(members) {}
    int Members() const { return members_; }
    // Until every member that has not left has arrived.
    void Meet();
    // A member that has nothing more to do, or has failed, leaves the
    // others to meet without it.
    void Leave();

private:
    // Counts an arrival (or a departure); true, with the meeting's number,
    // if there are others to wait for.
    bool Arrive(bool leaving, unsigned& meeting);

    const int members_;
    std::mutex lock_;
    int expected_;
    int arrived_ = 0;
    std::atomic<unsigned> meeting_{0};
};

// The crews of a plan, made once the number of workers that run is known:
// worker w is member w / crews of crew w % crews.
class Crews {
public:
    void Form(const CrewPlan& plan, int started);
    int Count() const { return static_cast<int>(crews_.size()); }
    Crew& Of(int worker) { return *crews_[static_cast<std::size_t>(worker) % crews_.size()]; }
    int MemberOf(int worker) const { return worker / Count(); }

private:
    std::vector<std::unique_ptr<Crew>> crews_;
};

// One worker's hands on a lane: alone, or member `member` of `crew`.
class LaneHands {
public:
    LaneHands() = default;
    LaneHands(Crew& crew, int member) : crew_(&crew), member_(member) {}
    bool Leader() const { return member_ == 0; }
    bool Alone() const { return crew_ == nullptr; }
    // The outputs first ... last-1 of this member's share of a step of
    // `outputs` outputs worth `products`; cut at even places, since the
    // kernel computes outputs two by two. An empty range where the step
    // is too short to share out so far.
    std::pair<int, int> Share(int outputs, std::int64_t products) const;
    // Whether a step of `products` is shared out at all.
    bool Shares(std::int64_t products) const;
    // Meets the crew; nothing alone.
    void Meet() const {
        if (crew_) crew_->Meet();
    }
    // Goes on alone as the leader, or leaves the crew as another member
    // (false: nothing more to do).
    bool GoOnAlone() {
        if (!crew_) return true;
        crew_->Leave();
        crew_ = nullptr;
        return member_ == 0;
    }
    // After a failure: lets the crew meet without this member.
    void Abandon() {
        if (crew_) crew_->Leave();
        crew_ = nullptr;
    }

private:
    int Parts(std::int64_t products) const;

    Crew* crew_ = nullptr;
    int member_ = 0;
};

}  // namespace qtxpy
