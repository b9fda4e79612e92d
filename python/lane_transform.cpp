#include "lane_transform.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "QTX_daubechies.h"
#include "component_shelf.h"
#include "longdouble_arrays.h"
#include "preconditions.h"
#include "released_gil.h"

namespace qtxpy {

namespace {

constexpr std::size_t kSlotBytes = sizeof(Extended);
// The longest rotation PyWavelets' phase asks for: order N, N - 1 places.
constexpr int kMaxRotation = QTX::kMaxDaubechiesOrder - 1;
// A worker thread of its own pays for its start only with this many
// products to compute.
constexpr std::int64_t kMinWorkerProducts = std::int64_t{1} << 17;

int Log2(py::ssize_t length) {
    int log = 0;
    while ((py::ssize_t{1} << log) < length) ++log;
    return log;
}

// Where each lane starts in an array, in the order numpy lays out the
// other axes (the last fastest).
class LaneStarts {
public:
    LaneStarts(const py::array& array, int axis) {
        for (int d = 0; d < array.ndim(); ++d) {
            if (d == axis) continue;
            shape_.push_back(array.shape(d));
            strides_.push_back(array.strides(d));
        }
    }
    py::ssize_t Count() const {
        py::ssize_t count = 1;
        for (const py::ssize_t extent : shape_) count *= extent;
        return count;
    }
    py::ssize_t ByteOffset(py::ssize_t lane) const {
        py::ssize_t offset = 0;
        for (std::size_t d = shape_.size(); d-- > 0;) {
            offset += (lane % shape_[d]) * strides_[d];
            lane /= shape_[d];
        }
        return offset;
    }

private:
    std::vector<py::ssize_t> shape_;
    std::vector<py::ssize_t> strides_;
};

// Slot moves by memcpy, so that every bit pattern, padding included,
// travels unchanged (an x87 load and store would quieten signalling NaNs).
void Gather(Extended* lane, const char* first, py::ssize_t stride, py::ssize_t count) {
    for (py::ssize_t i = 0; i < count; ++i) std::memcpy(lane + i, first + i * stride, kSlotBytes);
}

void Scatter(char* first, py::ssize_t stride, const Extended* lane, py::ssize_t count) {
    for (py::ssize_t i = 0; i < count; ++i) std::memcpy(first + i * stride, lane + i, kSlotBytes);
}

// data[0 ... length-1] rotated left by `shift` places (0 <= shift < length);
// the shifts here are at most kMaxRotation, so the slots that wrap go
// through the stack.
void RotateLeft(Extended* data, int length, int shift) {
    if (shift == 0) return;
    Extended wrapped[kMaxRotation];
    std::memcpy(wrapped, data, shift * kSlotBytes);
    std::memmove(data, data + shift, (length - shift) * kSlotBytes);
    std::memcpy(data + length - shift, wrapped, shift * kSlotBytes);
}

void RotateRight(Extended* data, int length, int shift) {
    if (shift == 0) return;
    Extended wrapped[kMaxRotation];
    std::memcpy(wrapped, data + length - shift, shift * kSlotBytes);
    std::memmove(data + shift, data, (length - shift) * kSlotBytes);
    std::memcpy(data, wrapped, shift * kSlotBytes);
}

void RunSteps(TWavelet1D& component, const LaneTransform& how) {
    const int size = component.Size();
    if (how.levels == 0) return;
    const int shortest = size >> (how.levels - 1);
    Extended* data = WritableData(component);
    const int shift = how.pywtPhase ? how.order - 1 : 0;
    if (!how.inverse) {
        if (shift == 0) {
            component.TransformLevels(how.levels, false);  // the engine's own chain of steps
            return;
        }
        for (int length = size; length >= shortest; length /= 2) {
            RotateLeft(data, length, shift % length);
            component.StepStretch(length, false);
        }
    } else {
        for (int length = shortest; length <= size; length *= 2) {
            component.StepStretch(length, true);
            RotateRight(data, length, shift % length);
        }
    }
}

struct Work {
    Work(const py::array& values, py::array& result, int axis, const LaneTransform& how, int threads)
        : how(how),
          input(static_cast<const char*>(values.data())),
          inputStride(values.strides(axis)),
          inputStarts(values, axis),
          output(static_cast<char*>(result.mutable_data())),
          outputStride(result.strides(axis)),
          outputStarts(result, axis),
          lanes(inputStarts.Count()),
          length(static_cast<int>(values.shape(axis))),
          threads(threads) {}

    const LaneTransform& how;
    const char* input;
    py::ssize_t inputStride;
    LaneStarts inputStarts;
    char* output;
    py::ssize_t outputStride;
    LaneStarts outputStarts;
    py::ssize_t lanes;
    int length;
    int threads;  // in all
    int workers = 1;
    std::atomic<py::ssize_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;

    void Run() noexcept {
        try {
            const ShelvedComponent shelved(length);
            TWavelet1D& component = *shelved;
            component.setObjectName(QString::fromStdString(how.name));
            component.SetOrder(how.order);
            component.SetSignalExtMode(how.mode);
            // With fewer lanes than threads the engine splits the long steps
            // of each over the rest. The count holds for the whole call:
            // raising it for the last lanes, as the other workers run dry,
            // does not pay (bench/python_lanes.py measures the last round).
            component.SetThreads(std::max(1, threads / workers));
            Extended* data = WritableData(component);
            for (py::ssize_t lane = next++; lane < lanes && !failed; lane = next++) {
                Gather(data, input + inputStarts.ByteOffset(lane), inputStride, length);
                RunSteps(component, how);
                Scatter(output + outputStarts.ByteOffset(lane), outputStride, data, length);
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            failed = true;
        }
    }
};

}  // namespace

py::array TransformLanes(const py::array& values, int axis, const LaneTransform& how) {
    Require(values.dtype().equal(py::dtype::of<long double>()), "lanes of numpy.longdouble");
    Require(axis >= 0 && axis < values.ndim(), "an axis of the array");
    // The order also bounds the rotations' stack arrays.
    Require(how.order >= QTX::kMinDaubechiesOrder && how.order <= QTX::kMaxDaubechiesOrder, "an order of the engine");
    Require(how.threads >= 0, "a thread count of 0 or more");
    const py::ssize_t length = values.shape(axis);
    Require(length >= 1 && length <= TWavelet1D::kMaxSize && (length & (length - 1)) == 0,
            "a lane length that is a power of two the engine takes");
    Require(how.levels >= 0 && how.levels <= Log2(length), "0 ... log2(length) levels");

    std::vector<py::ssize_t> shape(values.shape(), values.shape() + values.ndim());
    py::array result = py::array_t<long double>(shape);
    Work work(values, result, axis, how, how.threads > 0 ? how.threads : TWavelet1D::UsableCpuCount());
    // A lane's stretches add up to less than 2n outputs of 2N products each.
    const std::int64_t products = static_cast<std::int64_t>(work.lanes) * length * 4 * how.order;
    work.workers = static_cast<int>(std::min<std::int64_t>(
        {work.threads, work.lanes, std::max<std::int64_t>(1, products / kMinWorkerProducts)}));
    if (work.lanes == 0) return result;
    {
        const ReleasedGil nogil;
        std::vector<std::thread> helpers;
        for (int i = 1; i < work.workers; ++i) {
            try {
                helpers.emplace_back([&work] { work.Run(); });
            } catch (const std::system_error&) {
                break;  // fewer threads: the lanes wait for the others
            }
        }
        work.Run();
        for (std::thread& helper : helpers) helper.join();
    }
    if (work.failure) std::rethrow_exception(work.failure);
    return result;
}

}  // namespace qtxpy
