#include "lane_transform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QTX_daubechies.h"
#include "component_shelf.h"
#include "lanes.h"
#include "longdouble_arrays.h"
#include "preconditions.h"

namespace qtxpy {

namespace {

// The longest rotation PyWavelets' phase asks for: order N, N - 1 places.
constexpr int kMaxRotation = QTX::kMaxDaubechiesOrder - 1;

int Log2(py::ssize_t length) {
    int log = 0;
    while ((py::ssize_t{1} << log) < length) ++log;
    return log;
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
    Work(const py::array& values, py::array& result, int axis, const LaneTransform& how,
         int threads)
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
    LaneTeam team{inputStarts.Count()};

    void Run() {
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
        for (py::ssize_t lane; team.Take(lane);) {
            Gather(data, input + inputStarts.ByteOffset(lane), inputStride, length);
            RunSteps(component, how);
            Scatter(output + outputStarts.ByteOffset(lane), outputStride, data, length);
        }
    }
};

}  // namespace

py::array TransformLanes(const py::array& values, int axis, const LaneTransform& how) {
    Require(values.dtype().equal(py::dtype::of<long double>()), "lanes of numpy.longdouble");
    Require(axis >= 0 && axis < values.ndim(), "an axis of the array");
    // The order also bounds the rotations' stack arrays.
    Require(how.order >= QTX::kMinDaubechiesOrder && how.order <= QTX::kMaxDaubechiesOrder,
            "an order of the engine");
    Require(how.threads >= 0, "a thread count of 0 or more");
    const py::ssize_t length = values.shape(axis);
    Require(length >= 1 && length <= TWavelet1D::kMaxSize && (length & (length - 1)) == 0,
            "a lane length that is a power of two the engine takes");
    Require(how.levels >= 0 && how.levels <= Log2(length), "0 ... log2(length) levels");

    std::vector<py::ssize_t> shape(values.shape(), values.shape() + values.ndim());
    py::array result = py::array_t<long double>(shape);
    Work work(values, result, axis, how,
              how.threads > 0 ? how.threads : TWavelet1D::UsableCpuCount());
    // A lane's stretches add up to less than 2n outputs of 2N products each.
    const std::int64_t products = static_cast<std::int64_t>(work.lanes) * length * 4 * how.order;
    work.workers = WorkerCount(work.threads, work.lanes, products);
    work.team.Run(work.workers, [&work] { work.Run(); });
    return result;
}

}  // namespace qtxpy
