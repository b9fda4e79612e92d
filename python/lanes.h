#pragma once

// The lanes of an array along one axis, and a team of threads that shares
// them out: what every transform of the module over whole arrays is made of.
// Each worker takes lanes from one counter until none is left or one of the
// workers has failed; the first failure is raised on the calling thread
// once every worker has stopped. The GIL is let go while they run. The
// workers are the engine's warm pool threads (QTX_block_team.h), since
// starting fresh ones cost a few tenths of a millisecond a call (threads of
// their own only in a forked child, whose pool stays the parent's).

#include <pybind11/numpy.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "QTX_extended.h"

namespace qtxpy {

namespace py = pybind11;

inline constexpr std::size_t kSlotBytes = sizeof(Extended);
// A worker thread of its own pays for its start only with this many
// products to compute.
inline constexpr std::int64_t kMinWorkerProducts = std::int64_t{1} << 17;

// Where each lane starts in an array, in the order numpy lays out the
// other axes (the last fastest).
class LaneStarts {
public:
    LaneStarts(const py::array& array, int axis);
    py::ssize_t Count() const;
    py::ssize_t ByteOffset(py::ssize_t lane) const;

private:
    std::vector<py::ssize_t> shape_;
    std::vector<py::ssize_t> strides_;
};

// Slot moves by memcpy, so that every bit pattern, padding included,
// travels unchanged (an x87 load and store would quieten signalling NaNs).
inline void Gather(Extended* lane, const char* first, py::ssize_t stride, py::ssize_t count) {
    for (py::ssize_t i = 0; i < count; ++i) std::memcpy(lane + i, first + i * stride, kSlotBytes);
}

inline void Scatter(char* first, py::ssize_t stride, const Extended* lane, py::ssize_t count) {
    for (py::ssize_t i = 0; i < count; ++i) std::memcpy(first + i * stride, lane + i, kSlotBytes);
}

// How many workers `lanes` lanes of `products` products in all repay, at
// most `threads`.
int WorkerCount(int threads, py::ssize_t lanes, std::int64_t products);

// The thread count a `threads=` argument asks for: 0 is every usable CPU.
int ThreadCount(int threads);

// Refuses anything but numpy.longdouble lanes along an axis the array has.
void RequireLanes(const py::array& values, int axis);

// A new C-contiguous array of the shape of `model` but `length` along `axis`.
py::array ShapedLike(const py::array& model, int axis, py::ssize_t length);

class LaneTeam {
public:
    explicit LaneTeam(py::ssize_t lanes) : lanes_(lanes) {}

    // The next lane to transform, or false when there is none left (or a
    // worker has failed).
    bool Take(py::ssize_t& lane) {
        lane = next_++;
        return lane < lanes_ && !failed_;
    }

    // worker(index) on `workers` threads, index 0 on the calling one and
    // the others on the engine's pool (fewer if the pool has no more;
    // threads of their own in a forked child), with the GIL let go; then
    // the first exception any of them threw, if one did. A worker must not
    // wait for another: it may never start, and its index then goes to a
    // worker that has finished its own.
    void Run(int workers, const std::function<void(int index)>& worker);
    void Run(int workers, const std::function<void()>& worker) {
        Run(workers, [&worker](int) { worker(); });
    }

    // Whether a worker has failed.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // Records a failure; the first one is raised.
    void Fail(std::exception_ptr failure);

private:
    void RunOne(const std::function<void(int)>& worker, int index) noexcept;
    void RunOnOwnThreads(int workers, const std::function<void(int)>& worker);

    py::ssize_t lanes_;
    std::atomic<py::ssize_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex failureLock_;
    std::exception_ptr failure_;
};

}  // namespace qtxpy
