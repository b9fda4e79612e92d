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

// Spins on `condition`, letting others have the CPU now and then: the
// worker it waits for may have lost its own.
template <typename Condition>
void SpinUntil(const Condition& condition) {
    for (unsigned spins = 1; !condition(); ++spins) {
        QTX::CpuRelax();
        if (spins % 64 == 0) std::this_thread::yield();
    }
}

}  // namespace

// On a cache line of its own: its owner and the workers that help it
// write its counters, the other slots' workers never.
struct alignas(64) StepBoard::Slot {
    std::atomic<std::uint64_t> state{0};
    std::atomic<int> done{0};
    // Written by the owner before the step goes up, read by whoever takes a
    // part of it, while the owner waits for that part.
    const PartWork* work = nullptr;
    int count = 0;
    std::uint32_t steps = 0;  // the owner's count of the steps it put up
};

int SharingWorkers(int threads, std::int64_t lanes, std::int64_t laneProducts) {
    const bool splits = laneProducts >= 2 * kMinPartProducts;
    const std::int64_t useful =
        std::max<std::int64_t>(1, lanes * laneProducts / kMinWorkerProducts);
    return static_cast<int>(std::max<std::int64_t>(
        1, std::min<std::int64_t>({threads, useful, splits ? useful : lanes})));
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

bool StepBoard::TakePart(Slot& slot, int& part, int& parts) {
    std::uint64_t state = slot.state.load(std::memory_order_acquire);
    while (NextOf(state) < PartsOf(state)) {
        if (slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            part = NextOf(state);
            parts = PartsOf(state);
            return true;
        }
    }
    return false;
}

void StepBoard::RunPart(Slot& slot, int part, int parts, QTX::DwtScratch& scratch) {
    // Cut at even places: the kernel computes outputs two by two.
    const std::int64_t pairs = (slot.count + 1) / 2;
    const auto cut = [&](int k) {
        return static_cast<int>(std::min<std::int64_t>(slot.count, 2 * (pairs * k / parts)));
    };
    try {
        (*slot.work)(cut(part), cut(part + 1), scratch);
    } catch (...) {
        team_.Fail(std::current_exception());
    }
    slot.done.fetch_add(1, std::memory_order_release);
}

void StepBoard::RunStep(int index, int count, std::int64_t products, const PartWork& work,
                        QTX::DwtScratch& scratch) {
    if (team_.Failed()) throw LaneStopped{};
    const int parts = PartsFor(count, products);
    if (parts <= 1) {
        work(0, count, scratch);
        return;
    }
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    slot.work = &work;
    slot.count = count;
    slot.done.store(0, std::memory_order_relaxed);
    slot.state.store(Pack(++slot.steps, parts, 0), std::memory_order_release);
    for (int part, ofParts; !team_.Failed() && TakePart(slot, part, ofParts);)
        RunPart(slot, part, ofParts, scratch);
    // Once the team has failed, the parts nobody has taken are closed and
    // counted done; `work` lives on until the parts taken are.
    std::uint64_t state = slot.state.load(std::memory_order_acquire);
    while (!slot.state.compare_exchange_weak(state, Pack(slot.steps, parts, parts),
                                             std::memory_order_acq_rel)) {
    }
    slot.done.fetch_add(parts - NextOf(state), std::memory_order_relaxed);
    SpinUntil([&] { return slot.done.load(std::memory_order_acquire) == parts; });
    if (team_.Failed()) throw LaneStopped{};
}

void StepBoard::Help(int index, QTX::DwtScratch& scratch) {
    for (unsigned idle = 1; running_.load(std::memory_order_acquire) > 0 && !team_.Failed();) {
        bool took = false;
        for (int k = 1; k < workers_ && !took; ++k) {
            Slot& slot = slots_[static_cast<std::size_t>((index + k) % workers_)];
            int part, parts;
            if (TakePart(slot, part, parts)) {
                RunPart(slot, part, parts, scratch);
                took = true;
            }
        }
        if (took) {
            idle = 1;
            continue;
        }
        QTX::CpuRelax();
        if (idle++ % 64 == 0) std::this_thread::yield();
    }
}

}  // namespace qtxpy
