#include "dwt_lanes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_wavelet.h"
#include "lanes.h"
#include "preconditions.h"

namespace qtxpy {

namespace {

using Samples = std::vector<Extended>;

// A vector of Extended slots left unset: every slot is written before it is
// read, and a value-initialised long double would cost an x87 store each.
struct Slot {
    Slot() {}  // no initialiser on purpose
    Extended value;
};
static_assert(sizeof(Slot) == sizeof(Extended));

class Buffer {
public:
    explicit Buffer(py::ssize_t length) : slots_(static_cast<std::size_t>(length)) {}
    Extended* data() { return &slots_.data()->value; }
    std::span<Extended> First(py::ssize_t count) {
        return {data(), static_cast<std::size_t>(count)};
    }

private:
    std::vector<Slot> slots_;
};

int ThreadCount(int threads) {
    Require(threads >= 0, "a thread count of 0 or more");
    return threads > 0 ? threads : TWavelet1D::UsableCpuCount();
}

void RequireLanes(const py::array& values, int axis) {
    Require(values.dtype().equal(py::dtype::of<long double>()), "lanes of numpy.longdouble");
    Require(axis >= 0 && axis < values.ndim(), "an axis of the array");
}

bool Mirrors(TDWTMode mode) { return mode == dwmReflect || mode == dwmAntireflect; }

// A new C-contiguous array of the shape of `model` but `length` along `axis`.
py::array ShapedLike(const py::array& model, int axis, py::ssize_t length) {
    std::vector<py::ssize_t> shape(model.shape(), model.shape() + model.ndim());
    shape[static_cast<std::size_t>(axis)] = length;
    return py::array_t<long double>(shape);
}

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

    std::int64_t products = 0;
    for (int k = 1; k <= levels; ++k)
        products += std::int64_t{2} * lengths[static_cast<std::size_t>(k)] * taps;
    products = std::max<std::int64_t>(products, n) * input.starts.Count();
    LaneTeam team(input.starts.Count());
    team.Run(WorkerCount(ThreadCount(threads), input.starts.Count(), products), [&] {
        // Short signals grow before they shrink: n = 1 gives F / 2 coefficients.
        const py::ssize_t widest = std::max(1, *std::max_element(lengths.begin(), lengths.end()));
        Buffer current(widest), approximations(widest), details(widest);
        for (py::ssize_t lane; team.Take(lane);) {
            // A lane in one piece is read where it lies, and details go
            // straight to an output lane in one piece: no copies on the way.
            std::span<const Extended> signal;
            if (input.Contiguous()) {
                signal = input.Span(lane);
            } else {
                Gather(current.data(), input.Lane(lane), input.stride, n);
                signal = current.First(n);
            }
            for (int k = 1; k <= levels; ++k) {
                const py::ssize_t count = lengths[static_cast<std::size_t>(k)];
                const LaneView& out = views[static_cast<std::size_t>(levels - k + 1)];
                const std::span<Extended> detail =
                    out.Contiguous() ? out.Span(lane) : details.First(count);
                QTX::DwtAnalysis(signal, filters.low, filters.high, mode,
                                 approximations.First(count), detail);
                if (!out.Contiguous()) Scatter(out.Lane(lane), out.stride, details.data(), count);
                std::swap(current, approximations);
                signal = current.First(count);
            }
            Scatter(views[0].Lane(lane), views[0].stride, signal.data(),
                    lengths[static_cast<std::size_t>(levels)]);
        }
    });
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
    products *= output.starts.Count();
    // The buffers' lengths, worked out while the GIL is held.
    const py::ssize_t widest = std::max<py::ssize_t>({current, given[0] ? length(0) : 0, 1});
    py::ssize_t widestDetail = 1;
    for (const py::ssize_t r : reads) widestDetail = std::max(widestDetail, r);
    LaneTeam team(output.starts.Count());
    team.Run(WorkerCount(ThreadCount(threads), output.starts.Count(), products), [&] {
        Buffer approximations(std::max(widest, widestDetail + 1)),
            next(std::max(widest, widestDetail + 1));
        Buffer details(widestDetail);
        Samples zeros(static_cast<std::size_t>(widestDetail + 1), Extended{0});
        const std::span<const Extended> none(zeros.data(), zeros.size());
        for (py::ssize_t lane; team.Take(lane);) {
            // Parts in one aligned piece are read where they lie, and the
            // last step writes straight into an output lane in one piece.
            std::span<const Extended> a = none;
            if (views[0]) {
                if (views[0]->Contiguous()) {
                    a = views[0]->Span(lane);
                } else {
                    Gather(approximations.data(), views[0]->Lane(lane), views[0]->stride,
                           views[0]->length);
                    a = approximations.First(views[0]->length);
                }
            }
            for (std::size_t i = 1; i < parts; ++i) {
                const py::ssize_t count = reads[i - 1];
                std::span<const Extended> d = none.first(static_cast<std::size_t>(count));
                if (views[i] && views[i]->Contiguous()) {
                    d = views[i]->Span(lane);
                } else if (views[i]) {
                    Gather(details.data(), views[i]->Lane(lane), views[i]->stride, count);
                    d = details.First(count);
                }
                const bool last = i + 1 == parts;
                const std::span<Extended> into =
                    last && output.Contiguous() ? output.Span(lane) : next.First(gives[i - 1]);
                QTX::DwtSynthesis(a.first(static_cast<std::size_t>(count)), d, filters.low,
                                  filters.high, mode, into);
                std::swap(approximations, next);
                a = into;
            }
            if (parts == 1 || !output.Contiguous())
                Scatter(output.Lane(lane), output.stride, a.data(), current);
        }
    });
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
