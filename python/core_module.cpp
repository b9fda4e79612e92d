// qtxwavelet._core, the compiled half of the package qtxwavelet: the
// component, the filters, the viewer's basis functions and the lane
// transforms behind the package's functions. Names, argument checks,
// signatures and pickling live in the package's Python files.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "QTX_daubechies.h"
#include "QTX_dwt_step.h"
#include "QTX_filter_families.h"
#include "QTX_wavelet.h"
#include "component_shelf.h"
#include "dwt_lanes.h"
#include "filter_choice.h"
#include "lane_transform.h"
#include "longdouble_arrays.h"
#include "module_docs.h"
#include "module_functions.h"
#include "nd_lanes.h"
#include "preconditions.h"
#include "result_memory.h"
#include "wavelet_binding.h"

namespace py = pybind11;
using qtxpy::FilterChoice;
using qtxpy::WaveletBinding;

// The body runs when the module is imported, and an exception leaving it makes the import fail.
// None of the functions bound below has a call guard, so each is entered with the GIL held;
// releasing it is left to the code they call.
PYBIND11_MODULE(_core, module) {
    // A false return has to come with a Python error already set, since error_already_set picks up
    // the pending one.
    if (!qtxpy::ImportResultMemory()) throw py::error_already_set();
    module.doc() = "The compiled half of qtxwavelet; use the package itself.";
    module.attr("__version__") = QTXWAVELET_VERSION;
    module.attr("MIN_ORDER") = QTX::kMinDaubechiesOrder;
    module.attr("MAX_ORDER") = QTX::kMaxDaubechiesOrder;
    module.attr("MAX_LEVELS") = TWavelet1D::kMaxLevels;
    module.attr("MAX_SIZE") = TWavelet1D::kMaxSize;
    // The names the package takes, in the engine's declaration order.
    module.attr("MODES") = py::tuple(py::cast(QTX::MemberNames<TWLSigExtMode>()));
    // PyWavelets' modes, in the order of its Modes.modes.
    module.attr("DWT_MODES") = py::tuple(py::cast(QTX::MemberNames<TDWTMode>()));
    // PyWavelets' number of each mode, which is not its place in the list.
    py::dict numbers;
    // The lookup is dereferenced unchecked: the names come from MemberNames of the same enum, so
    // MemberByName has to know every one of them.
    for (const std::string& name : QTX::MemberNames<TDWTMode>())
        numbers[py::str(name)] = static_cast<int>(*QTX::MemberByName<TDWTMode>(name));
    module.attr("DWT_MODE_NUMBERS") = numbers;
    module.attr("MAX_DWT_LENGTH") = qtxpy::kMaxDwtLength;
    module.attr("FAMILIES") = py::tuple(py::cast(QTX::MemberNames<TWaveletFamily>()));
    // PyWavelets' short names of the filter families, in the engine's order,
    // each with its lowest and highest order.
    py::dict filterFamilies;
    for (const std::string& family : QTX::FilterFamilies()) {
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(family);
        filterFamilies[py::str(family)] = py::make_tuple(orders.Min, orders.Max);
    }
    module.attr("FILTER_FAMILIES") = filterFamilies;
    // Every array is a numpy one: without numpy the import fails, not a call.
    py::module_::import("numpy");

    // Besides creating the class, this registers a translator, so an EQTXWaveletError thrown out
    // of a bound function reaches Python as WaveletError. With ValueError as its base, an existing
    // "except ValueError" catches it too.
    auto error = py::register_exception<EQTXWaveletError>(module, "WaveletError", PyExc_ValueError);
    error.attr("__doc__") = qtxpy::docs::kWaveletError;
    // Pickle finds a class by its __module__ and name, and tracebacks print them, so the package
    // qtxwavelet has to expose WaveletError itself.
    error.attr("__module__") = "qtxwavelet";

    // The Python object owns its WaveletBinding. The read-only properties only stop the attribute
    // from being assigned; whether the array behind it can be written to is decided by the getter.
    // The constructor has no defaults, so its callers pass all four arguments.
    py::class_<WaveletBinding>(module, "Wavelet1D", qtxpy::docs::kWavelet1D)
        .def(py::init<int, int, const std::string&, const std::string&>(), py::arg("order"),
             py::arg("size"), py::arg("mode"), py::arg("name"))
        .def_property("order", &WaveletBinding::Order, &WaveletBinding::SetOrder)
        .def_property("size", &WaveletBinding::Size, &WaveletBinding::SetSize)
        .def_property("mode", &WaveletBinding::Mode, &WaveletBinding::SetMode)
        .def_property("family", &WaveletBinding::Family, &WaveletBinding::SetFamily)
        .def_property("name", &WaveletBinding::Name, &WaveletBinding::SetName)
        .def_property("threads", &WaveletBinding::Threads, &WaveletBinding::SetThreads)
        .def("zero", &WaveletBinding::Zero)
        .def("get", &WaveletBinding::Get, py::arg("i"))
        .def("set", &WaveletBinding::Set, py::arg("i"), py::arg("x"))
        .def("step", &WaveletBinding::Step, py::arg("inverse"))
        .def("transform", &WaveletBinding::Transform, py::arg("levels"), py::arg("inverse"))
        .def("inverse_levels", &WaveletBinding::InverseLevels, py::arg("levels"))
        .def_property_readonly("data", &WaveletBinding::Data)
        .def_property_readonly("low_pass", &WaveletBinding::LowPass)
        .def_property_readonly("high_pass", &WaveletBinding::HighPass)
        .def("__repr__", &WaveletBinding::Repr);

    module.def("filters", &qtxpy::Filters, py::arg("order"));
    module.def(
        "family_filters",
        [](const std::string& family, int order) {
            // This local ends with the call, so the arrays handed to Python must have their own
            // copy of the taps.
            const FilterChoice filters(family, order);
            return py::make_tuple(qtxpy::ReadOnlyCopy(filters.low),
                                  qtxpy::ReadOnlyCopy(filters.high));
        },
        py::arg("family"), py::arg("order"));
    module.def("basis", &qtxpy::Basis, py::arg("order"), py::arg("index"), py::arg("size"),
               py::arg("levels"), py::arg("mode"));
    // A function, because the figure changes as components are taken and given back, while
    // SHELF_BYTES is a fixed limit. Only idle components count: with 16-byte slots one of 1024
    // values adds 2 * 1024 * 16 = 32768 bytes, so 8192 of them fill the 256 MiB.
    module.def("shelved_bytes", &qtxpy::ShelvedBytes);
    module.attr("SHELF_BYTES") = qtxpy::kShelfBytes;
    // A py::array parameter accepts a numpy array only; a list is refused with a TypeError before
    // the body runs, so callers convert first. The same holds for the other functions here that
    // take "values".
    module.def(
        "transform_lanes",
        [](const py::array& values, int axis, const std::string& name, int order,
           const std::string& mode, int levels, bool inverse, bool pywtPhase, int threads) {
            // The braces fill LaneTransform by position. inverse and pywtPhase are neighbouring
            // bools, so swapping them would compile and silently change the transform. The mode is
            // looked up among the TWLSigExtMode names here, whereas the functions below use the
            // TDWTMode names.
            const qtxpy::LaneTransform how{name,   order,   qtxpy::Member<TWLSigExtMode>(mode),
                                           levels, inverse, pywtPhase,
                                           threads};
            return qtxpy::TransformLanes(values, axis, how);
        },
        py::arg("values"), py::arg("axis"), py::arg("name"), py::arg("order"), py::arg("mode"),
        py::arg("levels"), py::arg("inverse"), py::arg("pywt_phase"), py::arg("threads"));
    module.def(
        "wavedec_lanes",
        [](const py::array& values, int axis, const std::string& family, int order,
           const std::string& mode, int levels, int threads) {
            // The temporary FilterChoice lives until the call returns, which covers the whole
            // transform; the result must not refer to its filters afterwards.
            return qtxpy::DecomposeLanes(values, axis, FilterChoice(family, order),
                                         qtxpy::Member<TDWTMode>(mode), levels, threads);
        },
        py::arg("values"), py::arg("axis"), py::arg("family"), py::arg("order"), py::arg("mode"),
        py::arg("levels"), py::arg("threads"));
    // The coefficients must be a real Python list, as pybind11 does not convert a tuple to
    // py::list. No level count is passed, unlike in wavedec_lanes.
    module.def(
        "waverec_lanes",
        [](const py::list& coefficients, int axis, const std::string& family, int order,
           const std::string& mode, int threads) {
            return qtxpy::ReconstructLanes(coefficients, axis, FilterChoice(family, order),
                                           qtxpy::Member<TDWTMode>(mode), threads);
        },
        py::arg("coefficients"), py::arg("axis"), py::arg("family"), py::arg("order"),
        py::arg("mode"), py::arg("threads"));
    // before and after are ssize_t, so a count above the range of int still reaches ExtendLanes
    // and is not refused during argument conversion.
    module.def(
        "pad_lanes",
        [](const py::array& values, int axis, const std::string& mode, py::ssize_t before,
           py::ssize_t after, int threads) {
            return qtxpy::ExtendLanes(values, axis, qtxpy::Member<TDWTMode>(mode), before, after,
                                      threads);
        },
        py::arg("values"), py::arg("axis"), py::arg("mode"), py::arg("before"), py::arg("after"),
        py::arg("threads"));
    // Lengths are plain ints and are not clamped as ClampedInt would do: 3000000000 does not fit,
    // so pybind11 raises a TypeError before the engine sees it. taps is the filter's length, not
    // its order; the Daubechies filters of order 2 have 4.
    module.def(
        "dwt_coeff_len",
        [](int length, int taps, const std::string& mode) {
            return QTX::DwtCoefficientCount(length, taps, qtxpy::Member<TDWTMode>(mode));
        },
        py::arg("length"), py::arg("taps"), py::arg("mode"));
    // Here count is the number of coefficients of one kind, approximations or details, not of both
    // together.
    module.def(
        "idwt_len",
        [](int count, int taps, const std::string& mode) {
            return QTX::IdwtLength(count, taps, qtxpy::Member<TDWTMode>(mode));
        },
        py::arg("count"), py::arg("taps"), py::arg("mode"));
    // Takes the same arguments as wavedec_lanes except for the level count.
    module.def(
        "dwt_axis_lanes",
        [](const py::array& values, int axis, const std::string& family, int order,
           const std::string& mode, int threads) {
            return qtxpy::AnalyseAxis(values, axis, FilterChoice(family, order),
                                      qtxpy::Member<TDWTMode>(mode), threads);
        },
        py::arg("values"), py::arg("axis"), py::arg("family"), py::arg("order"), py::arg("mode"),
        py::arg("threads"));
    // Both coefficient arguments are py::object, not py::array, so None or a list passes
    // pybind11's check and SynthesiseAxis has to deal with whatever arrives. The two have the same
    // type, so their order matters to positional callers.
    module.def(
        "idwt_axis_lanes",
        [](const py::object& approximations, const py::object& details, int axis,
           const std::string& family, int order, const std::string& mode, int threads) {
            return qtxpy::SynthesiseAxis(approximations, details, axis, FilterChoice(family, order),
                                         qtxpy::Member<TDWTMode>(mode), threads);
        },
        py::arg("approximations"), py::arg("details"), py::arg("axis"), py::arg("family"),
        py::arg("order"), py::arg("mode"), py::arg("threads"));
}
