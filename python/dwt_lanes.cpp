#include "dwt_lanes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"
#include "lanes.h"
#include "preconditions.h"
#include "step_board.h"

namespace qtxpy {

namespace {

using Samples = std::vector<Extended>;

// Extended slots left unset: every slot is written before it is read. The
// engine's scratch arrays, so that a long lane's buffers come as huge pages
// (the workers that help with a long lane's steps write into its owner's
// buffers, and faulting them in 4 KiB at a time from many threads costs
// more than the steps that fill them).
class Buffer {
public:
    explicit Buffer(py::ssize_t length)
        : slots_(std::make_unique<QTX::StepScratch>()),
          data_(static_cast<Extended*>(
              slots_->Reserve(static_cast<std::size_t>(length) * sizeof(Extended), false))) {}
    Extended* data() { return data_; }
    std::span<Extended> First(py::ssize_t count) {
        return {data(), static_cast<std::size_t>(count)};
    }

private:
    std::unique_ptr<QTX::StepScratch> slots_;
    Extended* data_;
};

bool Mirrors(TDWTMode mode) { return mode == dwmReflect || mode == dwmAntireflect; }

// One array's lanes along the axis, for gathering or scattering.
struct LaneView {
    LaneView(const py::array& array, int axis)
        : bytes(static_cast<char*>(const_cast<void*>(array.data()))),
          stride(array.strides(axis)),
          length(array.shape(axis)),
          starts(array, axis),
          aligned(Aligned(array)) {}
    char* Lane(py::ssize_t lane) const { return bytes + starts.ByteOffset(lane); }
    // Slots side by side, each where an Extended may lie.
    bool Contiguous() const {
        return aligned && (stride == static_cast<py::ssize_t>(kSlotBytes) || length <= 1);
    }
    // Only where Contiguous(); the slots are aligned as Extended.
    std::span<Extended> Span(py::ssize_t lane) const {
        return {reinterpret_cast<Extended*>(Lane(lane)), static_cast<std::size_t>(length)};
    }

    char* bytes;
    py::ssize_t stride;
    py::ssize_t length;
    LaneStarts starts;
    bool aligned;

private:
    static bool Aligned(const py::array& array) {
        bool aligned = reinterpret_cast<std::uintptr_t>(array.data()) % alignof(Extended) == 0;
        for (int d = 0; d < array.ndim(); ++d)
            aligned =
                aligned && array.strides(d) % static_cast<py::ssize_t>(alignof(Extended)) == 0;
        return aligned;
    }
};

// One worker's hand on the lane it owns: its steps go on the board, where
// every worker helps with them.
class LaneSteps {
public:
    LaneSteps(StepBoard& board, int worker, QTX::DwtScratch& scratch)
        : board_(board), worker_(worker), scratch_(scratch) {}
    // The steps one after the other; returns when the last is done.
    void Run(std::span<const LaneStep> steps) const { board_.RunLane(worker_, steps, scratch_); }

private:
    StepBoard& board_;
    int worker_;
    QTX::DwtScratch& scratch_;
};

// doLane(lane, steps, buffers) for every lane: each worker takes lanes one
// by one, with buffers of its own (made by makeBuffers when it first needs
// them) and one scratch for all its steps, and then helps with the lanes
// still running.
template <typename Buffers, typename MakeBuffers, typename DoLane>
void RunLanes(int threads, py::ssize_t lanes, std::int64_t laneProducts,
              const MakeBuffers& makeBuffers, const DoLane& doLane) {
    const int workers = SharingWorkers(ThreadCount(threads), lanes, laneProducts);
    LaneTeam team(lanes);
    StepBoard board(workers, team);
    team.Run(workers, [&](int worker) {
        QTX::DwtScratch scratch;
        std::unique_ptr<Buffers> own;
        for (py::ssize_t lane; board.TakeLane(lane);) {
            const struct Owned {
                StepBoard& board;
                ~Owned() { board.EndLane(); }
            } owned{board};
            if (!own) own = std::make_unique<Buffers>(makeBuffers());
            doLane(lane, LaneSteps(board, worker, scratch), *own);
        }
        board.Help(worker, scratch);
    });
}

}  // namespace

py::list DecomposeLanes(const py::array& values, int axis, const FilterChoice& filters,
                        TDWTMode mode, int levels, int threads) {
    RequireLanes(values, axis);
    const int taps = filters.Taps();
    const py::ssize_t n = values.shape(axis);
    Require(n >= 0 && n <= kMaxDwtLength, "a lane length the steps take");
    Require(levels >= 0 && (levels == 0 || n >= 1), "0 levels, or a lane of 1 sample or more");
    // The lengths of the approximations level by level, lengths[0] = n.
    std::vector<int> lengths{static_cast<int>(n)};
    for (int k = 1; k <= levels; ++k) {
        Require(lengths.back() >= (Mirrors(mode) ? 2 : 1),
                "a stretch the mode can extend at every level");
        lengths.push_back(QTX::DwtCoefficientCount(lengths.back(), taps, mode));
    }
    std::vector<py::array> outputs{
        ShapedLike(values, axis, lengths[static_cast<std::size_t>(levels)])};
    for (int k = levels; k >= 1; --k)
        outputs.push_back(ShapedLike(values, axis, lengths[static_cast<std::size_t>(k)]));
    const LaneView input(values, axis);
    std::vector<LaneView> views;
    for (const py::array& output : outputs) views.emplace_back(output, axis);

    // Lane products: each level's coefficients of both kinds, or the copy
    // of the lane at 0 levels.
    std::int64_t products = 0;
    for (int k = 1; k <= levels; ++k)
        products += std::int64_t{2} * lengths[static_cast<std::size_t>(k)] * taps;
    products = std::max<std::int64_t>(products, n);
    // Short signals grow before they shrink: n = 1 gives F / 2 coefficients.
    const py::ssize_t widest = std::max(1, *std::max_element(lengths.begin(), lengths.end()));
    struct Buffers {
        Buffer current, approximations, details;
    };
    const auto makeBuffers = [widest] {
        return Buffers{Buffer(widest), Buffer(widest), Buffer(widest)};
    };
    const auto doLane = [&](py::ssize_t lane, const LaneSteps& steps, Buffers& buffers) {
        Extended* current = buffers.current.data();
        Extended* approximations = buffers.approximations.data();
        // The lane's steps, each with the spans it reads and writes.
        std::vector<LaneStep> program;
        // A lane in one piece is read where it lies, and details go
        // straight to an output lane in one piece: no copies on the way.
        std::span<const Extended> signal;
        if (input.Contiguous()) {
            signal = input.Span(lane);
        } else {
            program.push_back(
                {static_cast<int>(n), n,
                 [&input, lane, into = current](int first, int last, QTX::DwtScratch&) {
                     Gather(into + first, input.Lane(lane) + first * input.stride, input.stride,
                            last - first);
                 }});
            signal = {current, static_cast<std::size_t>(n)};
        }
        for (int k = 1; k <= levels; ++k) {
            const int count = lengths[static_cast<std::size_t>(k)];
            const LaneView* const out = &views[static_cast<std::size_t>(levels - k + 1)];
            const std::span<Extended> detail =
                out->Contiguous() ? out->Span(lane) : buffers.details.First(count);
            const std::span<Extended> approximation(approximations,
                                                    static_cast<std::size_t>(count));
            program.push_back({count, std::int64_t{2} * count * taps,
                               [&filters, mode, lane, signal, approximation, detail, out](
                                   int first, int last, QTX::DwtScratch& scratch) {
                                   QTX::DwtAnalysis(signal, filters.low, filters.high, mode,
                                                    approximation, detail, first, last, scratch);
                                   if (!out->Contiguous())
                                       Scatter(out->Lane(lane) + first * out->stride, out->stride,
                                               detail.data() + first, last - first);
                               }});
            std::swap(current, approximations);
            signal = {current, static_cast<std::size_t>(count)};
        }
        const LaneView* const last = &views[0];
        program.push_back({static_cast<int>(signal.size()),
                           static_cast<std::int64_t>(signal.size()),
                           [lane, signal, last](int first, int end, QTX::DwtScratch&) {
                               Scatter(last->Lane(lane) + first * last->stride, last->stride,
                                       signal.data() + first, end - first);
                           }});
        steps.Run(program);
    };
    RunLanes<Buffers>(threads, input.starts.Count(), products, makeBuffers, doLane);
    py::list result;
    for (py::array& output : outputs) result.append(std::move(output));
    return result;
}

py::array ReconstructLanes(const py::list& coefficients, int axis, const FilterChoice& filters,
                           TDWTMode mode, int threads) {
    const int taps = filters.Taps();
    const std::size_t parts = coefficients.size();
    Require(parts >= 1, "one coefficient array or more");
    std::vector<std::optional<py::array>> given;
    std::optional<py::array> model;
    for (const py::handle part : coefficients) {
        if (part.is_none()) {
            given.emplace_back();
            continue;
        }
        py::array array = py::reinterpret_borrow<py::array>(part);
        RequireLanes(array, axis);
        if (!model) model = array;
        Require(array.ndim() == model->ndim(), "coefficient arrays of one number of dimensions");
        for (int d = 0; d < array.ndim(); ++d)
            Require(d == axis || array.shape(d) == model->shape(d),
                    "coefficient arrays that agree off the axis");
        Require(array.shape(axis) <= kMaxDwtLength, "coefficient lengths the steps take");
        given.push_back(std::move(array));
    }
    Require(model.has_value(), "a coefficient array that is not None");
    Require(given[0] || parts >= 2, "an approximation, or a detail after it");

    // The length each step reads of the approximation, and each gives.
    const auto length = [&](std::size_t i) {
        return given[i] ? given[i]->shape(axis) : py::ssize_t{-1};
    };
    py::ssize_t current = given[0] ? length(0) : length(1);
    std::vector<py::ssize_t> reads;
    std::vector<py::ssize_t> gives;
    for (std::size_t i = 1; i < parts; ++i) {
        const py::ssize_t detail = given[i] ? length(i) : current;
        Require(current >= 0 && (current == detail || current == detail + 1),
                "details as long as their approximation");
        Require(detail >= 1 && QTX::IdwtLength(static_cast<int>(detail), taps, mode) >= 1,
                "details long enough for a synthesis step");
        reads.push_back(detail);
        current = QTX::IdwtLength(static_cast<int>(detail), taps, mode);
        gives.push_back(current);
    }
    Require(current >= 0, "a length");
    py::array result = ShapedLike(*model, axis, current);
    const LaneView output(result, axis);
    std::vector<std::optional<LaneView>> views;
    for (const auto& part : given)
        views.push_back(part ? std::optional<LaneView>(std::in_place, *part, axis) : std::nullopt);

    std::int64_t products = current;
    for (const py::ssize_t g : gives) products += g * taps;
    // The buffers' lengths, worked out while the GIL is held.
    const py::ssize_t widest = std::max<py::ssize_t>({current, given[0] ? length(0) : 0, 1});
    py::ssize_t widestDetail = 1;
    for (const py::ssize_t r : reads) widestDetail = std::max(widestDetail, r);
    // Zeros for the parts given as None, only if there are any: a long
    // lane's zeros written here would cost as much as a step.
    const bool someNone = std::any_of(given.begin(), given.end(), [](const auto& g) { return !g; });
    const Samples zeros(someNone ? static_cast<std::size_t>(widestDetail + 1) : 0, Extended{0});
    const std::span<const Extended> none(zeros.data(), zeros.size());
    struct Buffers {
        Buffer approximations, next, details;
    };
    const auto makeBuffers = [&] {
        return Buffers{Buffer(std::max(widest, widestDetail + 1)),
                       Buffer(std::max(widest, widestDetail + 1)), Buffer(widestDetail)};
    };
    const auto doLane = [&](py::ssize_t lane, const LaneSteps& steps, Buffers& buffers) {
        Extended* approximations = buffers.approximations.data();
        Extended* next = buffers.next.data();
        // The lane's steps, each with the spans it reads and writes.
        std::vector<LaneStep> program;
        const auto gather = [&](Extended* into, const LaneView& view, py::ssize_t count) {
            program.push_back({static_cast<int>(count), count,
                               [into, view = &view, lane](int first, int last, QTX::DwtScratch&) {
                                   Gather(into + first, view->Lane(lane) + first * view->stride,
                                          view->stride, last - first);
                               }});
        };
        // Parts in one aligned piece are read where they lie, and the
        // last step writes straight into an output lane in one piece.
        std::span<const Extended> a = none;  // the zeros, when the approximation is None
        if (views[0]) {
            if (views[0]->Contiguous()) {
                a = views[0]->Span(lane);
            } else {
                gather(approximations, *views[0], views[0]->length);
                a = {approximations, static_cast<std::size_t>(views[0]->length)};
            }
        }
        for (std::size_t i = 1; i < parts; ++i) {
            const py::ssize_t count = reads[i - 1];
            std::span<const Extended> d;
            if (!views[i]) {
                d = none.first(static_cast<std::size_t>(count));
            } else if (views[i]->Contiguous()) {
                d = views[i]->Span(lane);
            } else {
                gather(buffers.details.data(), *views[i], count);
                d = buffers.details.First(count);
            }
            const bool last = i + 1 == parts;
            const std::span<Extended> into =
                last && output.Contiguous()
                    ? output.Span(lane)
                    : std::span<Extended>(next, static_cast<std::size_t>(gives[i - 1]));
            const std::span<const Extended> read = a.first(static_cast<std::size_t>(count));
            program.push_back(
                {static_cast<int>(gives[i - 1]), gives[i - 1] * taps,
                 [&filters, mode, read, d, into](int first, int end, QTX::DwtScratch& scratch) {
                     QTX::DwtSynthesis(read, d, filters.low, filters.high, mode, into, first, end,
                                       scratch);
                 }});
            std::swap(approximations, next);
            a = into;
        }
        if (parts == 1 || !output.Contiguous())
            program.push_back({static_cast<int>(a.size()), static_cast<std::int64_t>(a.size()),
                               [&output, lane, a](int first, int end, QTX::DwtScratch&) {
                                   Scatter(output.Lane(lane) + first * output.stride, output.stride,
                                           a.data() + first, end - first);
                               }});
        steps.Run(program);
    };
    RunLanes<Buffers>(threads, output.starts.Count(), products, makeBuffers, doLane);
    return result;
}

py::array ExtendLanes(const py::array& values, int axis, TDWTMode mode, py::ssize_t before,
                      py::ssize_t after, int threads) {
    RequireLanes(values, axis);
    const py::ssize_t n = values.shape(axis);
    Require(n >= (Mirrors(mode) ? 2 : 1), "a lane the mode can extend");
    Require(before >= 0 && after >= 0 && before + n + after <= kMaxDwtLength,
            "pads the steps take");
    const py::ssize_t total = before + n + after;
    py::array result = ShapedLike(values, axis, total);
    const LaneView input(values, axis);
    const LaneView output(result, axis);
    LaneTeam team(input.starts.Count());
    team.Run(WorkerCount(ThreadCount(threads), input.starts.Count(), total * input.starts.Count()),
             [&] {
                 Buffer lane(n), extended(total);
                 for (py::ssize_t index; team.Take(index);) {
                     Gather(lane.data(), input.Lane(index), input.stride, n);
                     QTX::DwtExtend(lane.First(n), mode, static_cast<int>(before),
                                    extended.First(total));
                     Scatter(output.Lane(index), output.stride, extended.data(), total);
                 }
             });
    return result;
}

}  // namespace qtxpy
