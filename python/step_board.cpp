#include "step_board.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "QTX_cpu_relax.h"

namespace qtxpy {

namespace {

// A slot's state in one word, so that a part is taken by one compare and
// swap that also checks it belongs to the step still up: the step's number
// on that slot, its parts, and the next part to take.
constexpr int kPartBits = 16;
constexpr std::uint64_t kPartMask = (std::uint64_t{1} << kPartBits) - 1;
constexpr int kMaxParts = static_cast<int>(kPartMask);

std::uint64_t Pack(std::uint32_t step, int parts, int next) {
    return std::uint64_t{step} << (2 * kPartBits) |
           (static_cast<std::uint64_t>(parts) << kPartBits) | static_cast<std::uint64_t>(next);
}
int PartsOf(std::uint64_t state) { return static_cast<int>((state >> kPartBits) & kPartMask); }
int NextOf(std::uint64_t state) { return static_cast<int>(state & kPartMask); }

}  // namespace

// On a cache line of its own: the workers that take its parts write its
// counters, the others only read its state.
struct alignas(64) StepBoard::Slot {
    std::atomic<std::uint64_t> state{0};
    std::atomic<int> done{0};
    std::atomic<bool> finished{true};
    // Written by whoever puts a step up, before it does; read by whoever
    // takes a part of it.
    std::span<const LaneStep> program;
    std::size_t step = 0;
    std::uint32_t steps = 0;  // the steps put up on this slot so far
};

int SharingWorkers(int threads, std::int64_t lanes, std::int64_t laneProducts) {
    // Lanes whose steps split bound the workers no more than threads do.
    const bool splits = laneProducts >= 2 * kMinPartProducts;
    return WorkerCount(threads, splits ? threads : lanes, lanes * laneProducts);
}

StepBoard::StepBoard(int workers, LaneTeam& team)
    : workers_(std::max(1, workers)),
      team_(team),
      slots_(std::make_unique<Slot[]>(static_cast<std::size_t>(workers_))) {}

StepBoard::~StepBoard() = default;

bool StepBoard::TakeLane(py::ssize_t& lane) {
    // Counted before it is taken, so that no helper leaves while a lane it
    // could help is being taken.
    running_.fetch_add(1, std::memory_order_acq_rel);
    if (team_.Take(lane)) return true;
    running_.fetch_sub(1, std::memory_order_release);
    return false;
}

void StepBoard::EndLane() { running_.fetch_sub(1, std::memory_order_release); }

int StepBoard::PartsFor(int count, std::int64_t products) const {
    if (workers_ == 1) return 1;
    const std::int64_t most = std::min<std::int64_t>(
        {std::int64_t{kPartsPerWorker} * workers_, (count + 1) / 2, kMaxParts});
    return static_cast<int>(
        std::clamp<std::int64_t>(products / kMinPartProducts, 1, std::max<std::int64_t>(1, most)));
}

void StepBoard::Advance(Slot& slot, std::size_t next, QTX::DwtScratch& scratch) {
    for (; next < slot.program.size() && !team_.Failed(); ++next) {
        const LaneStep& step = slot.program[next];
        const int parts = PartsFor(step.count, step.products);
        if (parts > 1) {
            slot.step = next;
            slot.done.store(0, std::memory_order_relaxed);
            slot.state.store(Pack(++slot.steps, parts, 0), std::memory_order_release);
            return;
        }
        try {
            step.work(0, step.count, scratch);
        } catch (...) {
            team_.Fail(std::current_exception());
        }
    }
    slot.finished.store(true, std::memory_order_release);
}

void StepBoard::CountDone(Slot& slot, int parts, int finished, QTX::DwtScratch& scratch) {
    if (finished > 0 &&
        slot.done.fetch_add(finished, std::memory_order_acq_rel) + finished == parts)
        Advance(slot, slot.step + 1, scratch);
}

bool StepBoard::TakeAndRun(Slot& slot, QTX::DwtScratch& scratch) {
    std::uint64_t state = slot.state.load(std::memory_order_acquire);
    while (NextOf(state) < PartsOf(state)) {
        if (!slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
            continue;
        const int part = NextOf(state);
        const int parts = PartsOf(state);
        const LaneStep& step = slot.program[slot.step];
        // Cut at even places: the kernel computes outputs two by two.
        const std::int64_t pairs = (step.count + 1) / 2;
        const auto cut = [&](int k) {
            return static_cast<int>(std::min<std::int64_t>(step.count, 2 * (pairs * k / parts)));
        };
        try {
            step.work(cut(part), cut(part + 1), scratch);
        } catch (...) {
            team_.Fail(std::current_exception());
        }
        CountDone(slot, parts, 1, scratch);
        return true;
    }
    return false;
}

bool StepBoard::TakeAndRunOthers(int index, QTX::DwtScratch& scratch) {
    for (int k = 1; k < workers_; ++k)
        if (TakeAndRun(slots_[static_cast<std::size_t>((index + k) % workers_)], scratch))
            return true;
    return false;
}

void StepBoard::Close(Slot& slot, QTX::DwtScratch& scratch) {
    std::uint64_t state = slot.state.load(std::memory_order_acquire);
    while (NextOf(state) < PartsOf(state)) {
        const std::uint64_t closed =
            state + static_cast<std::uint64_t>(PartsOf(state) - NextOf(state));
        if (slot.state.compare_exchange_weak(state, closed, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            CountDone(slot, PartsOf(state), PartsOf(state) - NextOf(state), scratch);
            return;
        }
    }
}

void StepBoard::RunLane(int index, std::span<const LaneStep> steps, QTX::DwtScratch& scratch) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    slot.program = steps;
    slot.finished.store(false, std::memory_order_relaxed);
    Advance(slot, 0, scratch);
    // The steps' closures live in the caller's frame: it returns only once
    // the lane is finished, whoever finishes it.
    for (unsigned idle = 1; !slot.finished.load(std::memory_order_acquire);) {
        if (team_.Failed()) Close(slot, scratch);
        if (TakeAndRun(slot, scratch) || TakeAndRunOthers(index, scratch)) {
            idle = 1;
            continue;
        }
        QTX::CpuRelax();
        if (idle++ % 64 == 0) std::this_thread::yield();
    }
    if (team_.Failed()) throw LaneStopped{};
}

void StepBoard::Help(int index, QTX::DwtScratch& scratch) {
    for (unsigned idle = 1; running_.load(std::memory_order_acquire) > 0 && !team_.Failed();) {
        if (TakeAndRunOthers(index, scratch)) {
            idle = 1;
            continue;
        }
        QTX::CpuRelax();
        if (idle++ % 64 == 0) std::this_thread::yield();
    }
}

}  // namespace qtxpy
