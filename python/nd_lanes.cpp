/*
 * Applies one wavelet analysis or synthesis step to every lane along an axis, up to eight lanes at
 * a time. AnalyseAxis and SynthesiseAxis check their arrays, allocate the results and set up
 * AxisLanes views while the GIL is still held; RunBlocks then shares the blocks over a LaneTeam.
 * Each worker gathers a block into its own contiguous buffers, runs the engine's step lane by lane
 * and scatters the outcome. Different blocks cover different lanes, so the workers write to the
 * result arrays without a lock.
 */
#include "nd_lanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_wavelet.h"
#include "dwt_lanes.h"
#include "lanes.h"
#include "preconditions.h"

namespace qtxpy {

namespace {

// Eight samples side by side: two cache lines of a row of the block.
constexpr py::ssize_t kBlockLanes = 8;

// Lanes stored block by block in a worker's buffer: lane b of the block at
// b * length. Left unset; every slot is written before it is read.
class Block {
public:
    explicit Block(py::ssize_t length)
        : length_(length), slots_(new Extended[static_cast<std::size_t>(kBlockLanes * length)]) {}
    // Lanes lie end to end, so each one is contiguous whatever the array's stride was, which is
    // what the spans given to the engine need.
    Extended* Lane(py::ssize_t b) { return slots_.get() + b * length_; }
    std::span<Extended> Span(py::ssize_t b) { return {Lane(b), static_cast<std::size_t>(length_)}; }

private:
    py::ssize_t length_;
    std::unique_ptr<Extended[]> slots_;
};

// The lanes of one array along the axis.
struct AxisLanes {
    // Borrows the array's memory without a reference, so the array must outlive this view. The
    // const_cast lets one type serve both directions; input arrays are only ever gathered from.
    AxisLanes(const py::array& array, int axis)
        : bytes(static_cast<char*>(const_cast<void*>(array.data()))),
          stride(array.strides(axis)),
          length(array.shape(axis)),
          starts(array, axis) {}
    py::ssize_t Count() const { return starts.Count(); }

    // Lanes first ... first + count - 1 into the block (count <= kBlockLanes),
    // a row of them at a time; by memcpy, so every bit pattern travels
    // unchanged. A lane in one piece goes whole.
    void Gather(Block& block, py::ssize_t first, py::ssize_t count) const {
        const char* lanes[kBlockLanes];
        for (py::ssize_t b = 0; b < count; ++b) lanes[b] = bytes + starts.ByteOffset(first + b);
        // The stride is in bytes: equal to one slot, the lane's samples are adjacent and a single
        // memcpy per lane does.
        if (stride == static_cast<py::ssize_t>(kSlotBytes)) {
            for (py::ssize_t b = 0; b < count; ++b)
                std::memcpy(block.Lane(b), lanes[b], static_cast<std::size_t>(length) * kSlotBytes);
            return;
        }
        // Samples outside, lanes inside: this order is what lets neighbouring lanes share the
        // cache lines just fetched.
        for (py::ssize_t i = 0; i < length; ++i)
            for (py::ssize_t b = 0; b < count; ++b)
                std::memcpy(block.Lane(b) + i, lanes[b] + i * stride, kSlotBytes);
    }

    // The mirror of Gather; only the first count lanes are written, so a short last block never
    // copies unset slots out.
    void Scatter(Block& block, py::ssize_t first, py::ssize_t count) const {
        char* lanes[kBlockLanes];
        for (py::ssize_t b = 0; b < count; ++b) lanes[b] = bytes + starts.ByteOffset(first + b);
        if (stride == static_cast<py::ssize_t>(kSlotBytes)) {
            for (py::ssize_t b = 0; b < count; ++b)
                std::memcpy(lanes[b], block.Lane(b), static_cast<std::size_t>(length) * kSlotBytes);
            return;
        }
        for (py::ssize_t i = 0; i < length; ++i)
            for (py::ssize_t b = 0; b < count; ++b)
                std::memcpy(lanes[b] + i * stride, block.Lane(b) + i, kSlotBytes);
    }

    char* bytes;
    py::ssize_t stride;
    py::ssize_t length;
    LaneStarts starts;
};

// Rounds up: 20 lanes make (20 + 7) / 8 = 3 blocks, and 0 lanes make 0, for which the team returns
// without running a worker.
py::ssize_t BlockCount(py::ssize_t lanes) { return (lanes + kBlockLanes - 1) / kBlockLanes; }

// The blocks shared over the workers. Each worker calls makeWork() once, on
// its own thread, for its buffers and its step, then the step on every
// block it takes: work(first lane, lanes in the block).
template <class MakeWork>
void RunBlocks(py::ssize_t lanes, int threads, std::int64_t products, const MakeWork& makeWork) {
    const py::ssize_t blocks = BlockCount(lanes);
    LaneTeam team(blocks);
    // The team counts blocks, not lanes, so the worker limit is in blocks too: 5 lanes are one
    // block and get one worker.
    team.Run(WorkerCount(ThreadCount(threads), blocks, products), [&] {
        // Built inside the worker, so a failed buffer allocation is caught and raised like any
        // other failure of the team.
        auto work = makeWork();
        for (py::ssize_t block; team.Take(block);) {
            const py::ssize_t first = block * kBlockLanes;
            // The last block may be short: of 20 lanes, block 2 starts at 16 and holds min(8, 4) =
            // 4.
            work(first, std::min(kBlockLanes, lanes - first));
        }
    });
}

}  // namespace

py::tuple AnalyseAxis(const py::array& values, int axis, const FilterChoice& filters, TDWTMode mode,
                      int threads) {
    RequireLanes(values, axis);
    const int taps = filters.Taps();
    const py::ssize_t n = values.shape(axis);
    const bool mirrors = mode == dwmReflect || mode == dwmAntireflect;
    // Bounds n before the casts to int below; the two mirroring modes need a second sample.
    Require(n >= (mirrors ? 2 : 1) && n <= kMaxDwtLength, "a lane the mode can extend");
    const py::ssize_t m = QTX::DwtCoefficientCount(static_cast<int>(n), taps, mode);
    py::array approximations = ShapedLike(values, axis, m);
    py::array details = ShapedLike(values, axis, m);
    // Pointers, strides and shapes are read here, so that the workers need no Python call while
    // the GIL is released.
    const AxisLanes input(values, axis), outA(approximations, axis), outD(details, axis);
    const py::ssize_t lanes = input.Count();
    // Two outputs of m coefficients at taps products each, or n if that is more. With m = 515, 8
    // taps and 64 lanes that is 8240 * 64 = 527360, enough for 4 workers.
    const std::int64_t products = std::max<std::int64_t>(2 * m * taps, n) * lanes;
    RunBlocks(lanes, threads, products, [&] {
        // The buffers move into the closure and are reused for every block this worker takes;
        // mutable, since each block overwrites them.
        return [&, samples = Block(n), a = Block(m), d = Block(m)](py::ssize_t first,
                                                                   py::ssize_t count) mutable {
            input.Gather(samples, first, count);
            for (py::ssize_t b = 0; b < count; ++b)
                QTX::DwtAnalysis(samples.Span(b), filters.low, filters.high, mode, a.Span(b),
                                 d.Span(b));
            outA.Scatter(a, first, count);
            outD.Scatter(d, first, count);
        };
    });
    return py::make_tuple(std::move(approximations), std::move(details));
}

py::array SynthesiseAxis(const py::object& approximations, const py::object& details, int axis,
                         const FilterChoice& filters, TDWTMode mode, int threads) {
    const int taps = filters.Taps();
    std::optional<py::array> parts[2];
    const py::object* given[2] = {&approximations, &details};
    for (int k = 0; k < 2; ++k) {
        if (given[k]->is_none()) continue;
        // Takes a reference without checking the type, so the caller must pass an array or None;
        // RequireLanes then checks its dtype and axis.
        parts[k] = py::reinterpret_borrow<py::array>(*given[k]);
        RequireLanes(*parts[k], axis);
    }
    Require(parts[0] || parts[1], "cA or cD");
    const py::array& model = parts[0] ? *parts[0] : *parts[1];
    if (parts[0] && parts[1]) {
        // The dimensions are compared first, so that the loop asks both arrays only for axes they
        // have.
        Require(parts[0]->ndim() == parts[1]->ndim(), "cA and cD of one shape");
        for (int d = 0; d < model.ndim(); ++d)
            Require(parts[0]->shape(d) == parts[1]->shape(d), "cA and cD of one shape");
    }
    const py::ssize_t m = model.shape(axis);
    // The order matters: m is bounded before it is cast to int and passed to IdwtLength, and a
    // length below 1 is refused before it can size the result.
    Require(m >= 1 && m <= kMaxDwtLength && QTX::IdwtLength(static_cast<int>(m), taps, mode) >= 1,
            "coefficients enough for a synthesis step");
    const py::ssize_t n = QTX::IdwtLength(static_cast<int>(m), taps, mode);
    py::array result = ShapedLike(model, axis, n);
    // An entry stays empty for a part given as None, which is how the workers know to use zeros
    // for it.
    std::optional<AxisLanes> inputs[2];
    for (int k = 0; k < 2; ++k)
        if (parts[k]) inputs[k].emplace(*parts[k], axis);
    const AxisLanes output(result, axis);
    const py::ssize_t lanes = output.Count();
    const std::int64_t products = std::int64_t{n} * taps * lanes;
    RunBlocks(lanes, threads, products, [&] {
        // One lane of zeros serves every lane of the block, since it is only read. The Block of an
        // absent part stays unset and is never read either.
        return [&, zeros = std::vector<Extended>(static_cast<std::size_t>(m), Extended{0}),
                a = Block(m), d = Block(m),
                samples = Block(n)](py::ssize_t first, py::ssize_t count) mutable {
            if (inputs[0]) inputs[0]->Gather(a, first, count);
            if (inputs[1]) inputs[1]->Gather(d, first, count);
            const std::span<const Extended> none(zeros);
            for (py::ssize_t b = 0; b < count; ++b)
                QTX::DwtSynthesis(inputs[0] ? std::span<const Extended>(a.Span(b)) : none,
                                  inputs[1] ? std::span<const Extended>(d.Span(b)) : none,
                                  filters.low, filters.high, mode, samples.Span(b));
            output.Scatter(samples, first, count);
        };
    });
    return result;
}

}  // namespace qtxpy
