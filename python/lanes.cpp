#include "lanes.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "QTX_block_team.h"
#include "QTX_wavelet.h"
#include "preconditions.h"
#include "released_gil.h"

namespace qtxpy {

LaneStarts::LaneStarts(const py::array& array, int axis) {
    for (int d = 0; d < array.ndim(); ++d) {
        if (d == axis) continue;
        shape_.push_back(array.shape(d));
        strides_.push_back(array.strides(d));
    }
}

py::ssize_t LaneStarts::Count() const {
    py::ssize_t count = 1;
    for (const py::ssize_t extent : shape_) count *= extent;
    return count;
}

py::ssize_t LaneStarts::ByteOffset(py::ssize_t lane) const {
    py::ssize_t offset = 0;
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
    return py::array_t<long double>(shape);
}

int WorkerCount(int threads, py::ssize_t lanes, std::int64_t products) {
    return static_cast<int>(std::max<std::int64_t>(
        1, std::min<std::int64_t>({threads, lanes, products / kMinWorkerProducts})));
}

void LaneTeam::RunOne(const std::function<void(int)>& worker, int index) noexcept {
    try {
        worker(index);
    } catch (...) {
        const std::lock_guard lock(failureLock_);
        if (!failure_) failure_ = std::current_exception();
        failed_ = true;
    }
}

namespace {

// One call's workers as the blocks of a single phase of the engine's team:
// a worker never waits for another, so a helper that comes late, or never,
// only leaves its lanes to the others.
struct PooledWorkers {
    LaneTeam* team;
    const std::function<void()>* worker;
};

}  // namespace

void LaneTeam::Run(int workers, const std::function<void()>& worker) {
    if (lanes_ == 0) return;
    // A forked child's pool stays the parent's: threads of its own.
    if (QTX::TeamRunsAlone()) {
        Run(
            workers, [&worker](int) { worker(); }, [](int) {});
        return;
    }
    PooledWorkers call{this, &worker};
    const int blocks = std::max(1, workers);
    const QTX::TeamWork work{&call, 1, &blocks,
                             [](void*, int, int, QTX::PositionRange*) { return 0; },
                             [](void* context, int, int) {
                                 auto& pooled = *static_cast<PooledWorkers*>(context);
                                 pooled.team->RunOne([&pooled](int) { (*pooled.worker)(); }, 0);
                             }};
    {
        const ReleasedGil nogil;
        QTX::RunTeam(blocks, work);
    }
    if (failure_) std::rethrow_exception(failure_);
}

void LaneTeam::Run(int workers, const std::function<void(int)>& worker,
                   const std::function<void(int)>& prepare) {
    if (lanes_ == 0) return;
    {
        const ReleasedGil nogil;
        std::vector<std::thread> helpers;
        for (int i = 1; i < workers; ++i) {
            try {
                helpers.emplace_back([this, &worker, i] { RunOne(worker, i); });
            } catch (const std::system_error&) {
                break;  // fewer threads: the lanes wait for the others
            }
        }
        const int started = static_cast<int>(helpers.size()) + 1;
        try {
            prepare(started);
        } catch (...) {
            const std::lock_guard lock(failureLock_);
            if (!failure_) failure_ = std::current_exception();
            failed_ = true;
        }
        started_.store(started, std::memory_order_release);
        started_.notify_all();
        RunOne(worker, 0);
        for (std::thread& helper : helpers) helper.join();
    }
    if (failure_) std::rethrow_exception(failure_);
}

int LaneTeam::Started() const {
    started_.wait(0, std::memory_order_acquire);
    return started_.load(std::memory_order_acquire);
}

}  // namespace qtxpy
