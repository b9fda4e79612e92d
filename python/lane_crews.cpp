/*
 * Plans how a call's lanes are spread over workers, and lets several workers share one lane.
 * ShareLanes makes the plan, Form builds crews from the workers that started, and LaneHands cuts
 * each step into ranges between meetings. A meeting's counts change under the crew's lock, while
 * its number is atomic so that waiting members can watch it without the lock.
 */
#include "lane_crews.h"

#include <algorithm>

#include "QTX_cpu_relax.h"

namespace qtxpy {

LaneSharing ShareLanes(int threads, py::ssize_t lanes, std::int64_t laneProducts) {
    const std::int64_t products = laneProducts * lanes;
    const bool splits = laneProducts >= 2 * kMinShareProducts;
    const std::int64_t useful = std::max<std::int64_t>(1, products / kMinWorkerProducts);
    // Lanes too short to split cannot occupy more workers than there are lanes.
    const int workers = static_cast<int>(std::max<std::int64_t>(
        1, std::min<std::int64_t>({threads, useful, splits ? useful : lanes})));
    const py::ssize_t tail = lanes % workers;
    // Past two rounds the crews' meetings cost about what the last round's
    // idle workers would (64 lanes on 15: alike or slower with crews, on a
    // loaded machine).
    if (!splits || workers == 1 || tail == 0 || lanes >= 2 * workers) return {workers, {0}};
    return {workers, {static_cast<int>(tail)}};
}

bool Crew::Arrive(bool leaving, unsigned& meeting) {
    const std::lock_guard hold(lock_);
    meeting = meeting_.load(std::memory_order_relaxed);
    if (leaving)
        --expected_;
    else
        ++arrived_;
    // A departure can also complete the meeting: it lowers expected_, perhaps to the number
    // already waiting.
    if (arrived_ < expected_) return true;
    arrived_ = 0;
    meeting_.store(meeting + 1, std::memory_order_release);
    meeting_.notify_all();
    return false;
}

void Crew::Meet() {
    unsigned meeting;
    if (!Arrive(false, meeting)) return;
    const auto until = std::chrono::steady_clock::now() + kCrewSpin;
    for (int spins = 0; meeting_.load(std::memory_order_acquire) == meeting; ++spins) {
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) {
            meeting_.wait(meeting, std::memory_order_acquire);
            break;
        }
        QTX::CpuRelax();
    }
}

void Crew::Leave() {
    unsigned meeting;
    Arrive(true, meeting);
}

void Crews::Form(const CrewPlan& plan, int started) {
    // Fewer workers than crews (threads the system would not give): every
    // lane one by one.
    if (plan.crews == 0 || started < plan.crews) return;
    const int count = plan.crews;
    // The first crews take the remainder, matching worker w in crew w % count: 15 workers in 4
    // crews make 4, 4, 4 and 3.
    for (int c = 0; c < count; ++c)
        crews_.push_back(std::make_unique<Crew>(started / count + (c < started % count ? 1 : 0)));
}

int LaneHands::Parts(std::int64_t products) const {
    if (!crew_) return 1;
    return static_cast<int>(
        std::clamp<std::int64_t>(products / kMinShareProducts, 1, crew_->Members()));
}

bool LaneHands::Shares(std::int64_t products) const { return Parts(products) > 1; }

std::pair<int, int> LaneHands::Share(int outputs, std::int64_t products) const {
    const int parts = Parts(products);
    if (member_ >= parts) return {0, 0};
    const std::int64_t pairs = (outputs + 1) / 2;
    // Neighbours compute the same cut, so ranges neither overlap nor leave gaps: 9 outputs in 3
    // parts are 5 pairs, cut at 0, 2, 6 and 9.
    const auto cut = [&](int part) {
        return static_cast<int>(std::min<std::int64_t>(outputs, 2 * (pairs * part / parts)));
    };
    return {cut(member_), cut(member_ + 1)};
}

}  // namespace qtxpy
