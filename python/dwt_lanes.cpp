#include "dwt_lanes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"
#include "lane_crews.h"
#include "lanes.h"
#include "preconditions.h"

namespace qtxpy {

namespace {

using Samples = std::vector<Extended>;

// Extended slots left unset: every slot is written before it is read. The
// engine's scratch arrays, so that a long lane's buffers come as huge pages
// (a crew's buffers are as long as its lane, and faulting them in 4 KiB at a
// time from many threads costs more than the steps that fill them).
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

// doLane(lane, hands, buffers, scratch) for every lane, spread over the
// workers as ShareLanes says: first the crews' lanes, each crew with its
// buffers, while every worker is there to take its part; then the other
// lanes one by one, each worker with buffers of its own (made by
// makeBuffers when it first needs them). Every worker keeps one scratch for
// all its steps.
template <typename Buffers, typename MakeBuffers, typename DoLane>
void RunLanes(int threads, py::ssize_t lanes, std::int64_t laneProducts,
              const MakeBuffers& makeBuffers, const DoLane& doLane) {
    const LaneSharing sharing = ShareLanes(ThreadCount(threads), lanes, laneProducts);
    const CrewPlan& plan = sharing.plan;
    LaneTeam team(lanes);
    Crews crews;
    std::vector<std::unique_ptr<Buffers>> crewBuffers;
    std::atomic<py::ssize_t> next{0};
    const auto worker = [&](int index) {
        bool joined = false;
        try {
            if (plan.crews > 0) team.Started();
            QTX::DwtScratch scratch;
            if (plan.crews > 0 && crews.Count() > 0 && !team.Failed()) {
                joined = true;
                const int crew = index % crews.Count();
                LaneHands hands(crews.Of(index), crews.MemberOf(index));
                try {
                    doLane(crew, hands, *crewBuffers[static_cast<std::size_t>(crew)], scratch);
                } catch (...) {
                    hands.Abandon();
                    throw;
                }
            }
            std::unique_ptr<Buffers> own;
            for (py::ssize_t lane; !team.Failed() && (lane = next++) < lanes;) {
                if (!own) own = std::make_unique<Buffers>(makeBuffers());
                LaneHands hands;
                doLane(lane, hands, *own, scratch);
            }
        } catch (...) {
            // The crew that counts on this worker meets without it.
            if (!joined && plan.crews > 0 && crews.Count() > 0) crews.Of(index).Leave();
            throw;
        }
    };
    // Without crews no worker waits for another: warm threads of the
    // engine's pool. A crew's members wait for each other, so they need
    // threads that are sure to run.
    if (plan.crews == 0) return team.Run(sharing.workers, [&] { worker(0); });
    team.Run(sharing.workers, worker, [&](int started) {
        crews.Form(plan, started);
        for (int c = 0; c < crews.Count(); ++c)
            crewBuffers.push_back(std::make_unique<Buffers>(makeBuffers()));
        // Only where every worker waits for this: the others are taking
        // lanes already.
        if (plan.crews > 0) next = crews.Count();
    });
}

// Whether the crew meets between the step before and this one: when
// either of them was shared out (a step on the leader alone after one of
// its own needs no meeting).
void MeetBetween(const LaneHands& hands, bool sharedBefore, bool sharedNow) {
    if (sharedBefore || sharedNow) hands.Meet();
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
    const auto doLane = [&](py::ssize_t lane, LaneHands& hands, Buffers& buffers,
                            QTX::DwtScratch& scratch) {
        Extended* current = buffers.current.data();
        Extended* approximations = buffers.approximations.data();
        // A lane in one piece is read where it lies, and details go
        // straight to an output lane in one piece: no copies on the way.
        std::span<const Extended> signal;
        const auto stepProducts = [&](int k) {
            return std::int64_t{2} * lengths[static_cast<std::size_t>(k)] * taps;
        };
        bool shared = levels >= 1 && hands.Shares(stepProducts(1));
        if (input.Contiguous()) {
            signal = input.Span(lane);
        } else {
            const auto [first, last] =
                hands.Share(static_cast<int>(n), levels >= 1 ? stepProducts(1) : 0);
            Gather(current + first, input.Lane(lane) + first * input.stride, input.stride,
                   last - first);
            if (shared) hands.Meet();
            signal = {current, static_cast<std::size_t>(n)};
        }
        std::pair<int, int> mine{0, static_cast<int>(n)};
        for (int k = 1; k <= levels; ++k) {
            const int count = lengths[static_cast<std::size_t>(k)];
            const bool sharedNow = hands.Shares(stepProducts(k));
            if (k > 1) MeetBetween(hands, shared, sharedNow);
            // The levels shrink: once a step is not shared out, the rest
            // are the leader's.
            if (!hands.Alone() && !sharedNow && !hands.GoOnAlone()) return;
            shared = sharedNow;
            mine = hands.Share(count, stepProducts(k));
            const LaneView& out = views[static_cast<std::size_t>(levels - k + 1)];
            const std::span<Extended> detail =
                out.Contiguous() ? out.Span(lane) : buffers.details.First(count);
            QTX::DwtAnalysis(signal, filters.low, filters.high, mode,
                             {approximations, static_cast<std::size_t>(count)}, detail, mine.first,
                             mine.second, scratch);
            if (!out.Contiguous())
                Scatter(out.Lane(lane) + mine.first * out.stride, out.stride,
                        buffers.details.data() + mine.first, mine.second - mine.first);
            std::swap(current, approximations);
            signal = {current, static_cast<std::size_t>(count)};
        }
        // Each member's own share of the last approximations.
        if (levels == 0 && !hands.Leader()) return;
        Scatter(views[0].Lane(lane) + mine.first * views[0].stride, views[0].stride,
                signal.data() + mine.first, mine.second - mine.first);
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
    const auto doLane = [&](py::ssize_t lane, LaneHands& hands, Buffers& buffers,
                            QTX::DwtScratch& scratch) {
        Extended* approximations = buffers.approximations.data();
        Extended* next = buffers.next.data();
        const auto stepProducts = [&](std::size_t i) { return gives[i - 1] * taps; };
        // A part gathered in shares when the step that reads it is shared.
        const auto gather = [&](Extended* into, const LaneView& view, py::ssize_t count,
                                std::int64_t readerProducts) {
            const auto [first, last] = hands.Share(static_cast<int>(count), readerProducts);
            Gather(into + first, view.Lane(lane) + first * view.stride, view.stride, last - first);
            if (hands.Shares(readerProducts)) hands.Meet();
        };
        // Parts in one aligned piece are read where they lie, and the
        // last step writes straight into an output lane in one piece.
        std::span<const Extended> a = none;  // the zeros, when the approximation is None
        const std::int64_t firstProducts = parts > 1 ? stepProducts(1) : 0;
        if (views[0]) {
            if (views[0]->Contiguous()) {
                a = views[0]->Span(lane);
            } else {
                gather(approximations, *views[0], views[0]->length, firstProducts);
                a = {approximations, static_cast<std::size_t>(views[0]->length)};
            }
        }
        bool shared = false;
        std::pair<int, int> mine{0, static_cast<int>(a.size())};
        for (std::size_t i = 1; i < parts; ++i) {
            const py::ssize_t count = reads[i - 1];
            const bool sharedNow = hands.Shares(stepProducts(i));
            if (i > 1) MeetBetween(hands, shared, sharedNow);
            shared = sharedNow;
            std::span<const Extended> d;
            if (!views[i]) {
                d = none.first(static_cast<std::size_t>(count));
            } else if (views[i]->Contiguous()) {
                d = views[i]->Span(lane);
            } else if (views[i]) {
                gather(buffers.details.data(), *views[i], count, stepProducts(i));
                d = buffers.details.First(count);
            }
            const bool last = i + 1 == parts;
            const std::span<Extended> into =
                last && output.Contiguous()
                    ? output.Span(lane)
                    : std::span<Extended>(next, static_cast<std::size_t>(gives[i - 1]));
            mine = hands.Share(static_cast<int>(gives[i - 1]), stepProducts(i));
            QTX::DwtSynthesis(a.first(static_cast<std::size_t>(count)), d, filters.low,
                              filters.high, mode, into, mine.first, mine.second, scratch);
            std::swap(approximations, next);
            a = into;
        }
        // Each member scatters what it computed.
        if (parts == 1 && !hands.Leader()) return;
        if (parts == 1 || !output.Contiguous())
            Scatter(output.Lane(lane) + mine.first * output.stride, output.stride,
                    a.data() + mine.first, mine.second - mine.first);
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
