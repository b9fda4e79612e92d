/*
 * Numbers the lanes of an array and runs one worker function over them on several threads.
 * LaneStarts turns a lane number into a byte offset, WorkerCount settles how many workers the job
 * repays, and LaneTeam::Run starts them and waits. The workers meet only in the team's counter and
 * its failure record: once a failure is recorded, Take hands out no more lanes, and Run rethrows
 * it at the end.
 */
#include "lanes.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "QTX_block_team.h"
#include "QTX_wavelet.h"
#include "preconditions.h"
#include "released_gil.h"
#include "result_memory.h"

namespace qtxpy {

LaneStarts::LaneStarts(const py::array& array, int axis) {
    for (int d = 0; d < array.ndim(); ++d) {
        if (d == axis) continue;
        shape_.push_back(array.shape(d));
        strides_.push_back(array.strides(d));
    }
}

py::ssize_t LaneStarts::Count() const {
    // A one-dimensional array leaves shape_ empty and so has one lane, at offset 0; an extent of 0
    // on another axis gives no lanes.
    py::ssize_t count = 1;
    for (const py::ssize_t extent : shape_) count *= extent;
    return count;
}

py::ssize_t LaneStarts::ByteOffset(py::ssize_t lane) const {
    py::ssize_t offset = 0;
    // Peels the lane number into one index per axis, last axis first. With shape_ {2, 3}, lane 4
    // gives 4 % 3 = 1, then 4 / 3 = 1, so the offset is strides_[1] + strides_[0].
    for (std::size_t d = shape_.size(); d-- > 0;) {
        offset += (lane % shape_[d]) * strides_[d];
        lane /= shape_[d];
    }
    return offset;
}

int ThreadCount(int threads) {
    Require(threads >= 0, "a thread count of 0 or more");
    return threads > 0 ? threads : TWavelet1D::UsableCpuCount();
}

void RequireLanes(const py::array& values, int axis) {
    Require(values.dtype().equal(py::dtype::of<long double>()), "lanes of numpy.longdouble");
    Require(axis >= 0 && axis < values.ndim(), "an axis of the array");
}

py::array ShapedLike(const py::array& model, int axis, py::ssize_t length) {
    std::vector<py::ssize_t> shape(model.shape(), model.shape() + model.ndim());
    shape[static_cast<std::size_t>(axis)] = length;
    // Has to live until the array is made: its destructor puts numpy's previous allocator back.
    const ResultMemory memory;
    return py::array_t<long double>(shape);
}

int WorkerCount(int threads, py::ssize_t lanes, std::int64_t products) {
    // 8 threads, 100 lanes and 400000 products give 400000 / 131072 = 3 workers; a job below one
    // share still gets 1.
    return static_cast<int>(std::max<std::int64_t>(
        1, std::min<std::int64_t>({threads, lanes, products / kMinWorkerProducts})));
}

void LaneTeam::Fail(std::exception_ptr failure) {
    const std::lock_guard lock(failureLock_);
    if (!failure_) failure_ = std::move(failure);
    failed_.store(true, std::memory_order_release);
}

// An exception leaving a std::thread would end the process, so it is kept for Run instead.
void LaneTeam::RunOne(const std::function<void(int)>& worker, int index) noexcept {
    try {
        worker(index);
    } catch (...) {
        Fail(std::current_exception());
    }
}

namespace {

// One call's workers as the blocks of a single phase of the engine's team,
// each block a worker's index: a worker never waits for another, so a
// helper that comes late, or never, only leaves its block to the others.
struct PooledWorkers {
    LaneTeam* team;
    const std::function<void(int)>* worker;
};

}  // namespace

void LaneTeam::Run(int workers, const std::function<void(int)>& worker) {
    if (lanes_ == 0) return;
    // A forked child's pool stays the parent's: threads of its own.
    if (QTX::TeamRunsAlone()) {
        RunOnOwnThreads(workers, worker);
    } else {
        PooledWorkers call{this, &worker};
        const int blocks = std::max(1, workers);
        const QTX::TeamWork work{&call, 1, &blocks,
                                 [](void*, int, int, QTX::PositionRange*) { return 0; },
                                 [](void* context, int, int position) {
                                     auto& pooled = *static_cast<PooledWorkers*>(context);
                                     pooled.team->RunOne(*pooled.worker, position);
                                 }};
        // Destroyed at the end of this block, so the GIL is held again before the rethrow below
        // reaches Python.
        const ReleasedGil nogil;
        QTX::RunTeam(blocks, work);
    }
    if (failure_) std::rethrow_exception(failure_);
}

void LaneTeam::RunOnOwnThreads(int workers, const std::function<void(int)>& worker) {
    const ReleasedGil nogil;
    std::vector<std::thread> helpers;
    int started = 1;
    for (; started < workers; ++started) {
        try {
            // The index is copied because started moves on; worker can be a reference, as every
            // helper is joined before this method returns.
            helpers.emplace_back([this, &worker, index = started] { RunOne(worker, index); });
        } catch (const std::system_error&) {
            break;  // fewer threads: the indices left run here, once the others are done
        }
    }
    RunOne(worker, 0);
    for (std::thread& helper : helpers) helper.join();
    // With 4 workers and the second helper refused, started is 2: indices 2 and 3 run here.
    for (int index = started; index < workers; ++index) RunOne(worker, index);
}

}  // namespace qtxpy
