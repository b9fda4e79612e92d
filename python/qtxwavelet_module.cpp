// The qtxwavelet extension module: registration of the classes, functions
// and the error type; the work happens in the files beside it.

#include <pybind11/pybind11.h>

#include "QTX_wavelet.h"
#include "module_docs.h"
#include "module_functions.h"
#include "wavelet_binding.h"

namespace py = pybind11;
using qtxpy::WaveletBinding;

// The body runs at import. pybind11 turns an exception thrown in it into an ImportError, which is
// how a failing numpy import below reaches the user.
PYBIND11_MODULE(qtxwavelet, module) {
    module.doc() = qtxpy::docs::kModule;
    // Every array is a numpy one: without numpy the import fails, not a call.
    py::module_::import("numpy");

    // Also installs a translator: an EQTXWaveletError that escapes a bound function arrives in
    // Python as WaveletError with what() as its message. With ValueError as the base, one except
    // clause catches these and the py::value_error thrown by the functions themselves.
    auto error = py::register_exception<EQTXWaveletError>(module, "WaveletError", PyExc_ValueError);
    // register_exception takes no docstring, so it is set on the finished class.
    error.attr("__doc__") = qtxpy::docs::kWaveletError;

    // Order, size and mode come in as plain objects, so ClampedInt and ModeFromName judge them
    // instead of pybind11's own casters. Properties registered as read-only raise AttributeError
    // when assigned.
    py::class_<WaveletBinding>(module, "Wavelet1D", qtxpy::docs::kWavelet1D)
        .def(py::init<py::object, py::object, py::object, const std::string&>(), py::arg("order") = 2,
             py::arg("size") = 256, py::arg("mode") = "wrap", py::arg("name") = "")
        .def_property("order", &WaveletBinding::Order, &WaveletBinding::SetOrder, qtxpy::docs::kOrder)
        .def_property("size", &WaveletBinding::Size, &WaveletBinding::SetSize, qtxpy::docs::kSize)
        .def_property("mode", &WaveletBinding::Mode, &WaveletBinding::SetMode, qtxpy::docs::kMode)
        .def_property("family", &WaveletBinding::Family, &WaveletBinding::SetFamily, qtxpy::docs::kFamily)
        .def_property("name", &WaveletBinding::Name, &WaveletBinding::SetName, qtxpy::docs::kName)
        .def_property("threads", &WaveletBinding::Threads, &WaveletBinding::SetThreads, qtxpy::docs::kThreads)
        .def("zero", &WaveletBinding::Zero, qtxpy::docs::kZero)
        .def("get", &WaveletBinding::Get, py::arg("i"), qtxpy::docs::kGet)
        .def("set", &WaveletBinding::Set, py::arg("i"), py::arg("x"), qtxpy::docs::kSet)
        .def("step", &WaveletBinding::Step, py::arg("inverse") = false, qtxpy::docs::kStep)
        .def("transform", &WaveletBinding::Transform, py::arg("levels"), py::arg("inverse") = false,
             qtxpy::docs::kTransform)
        .def("inverse", &WaveletBinding::Inverse, py::arg("levels"), qtxpy::docs::kInverse)
        .def_property_readonly("data", &WaveletBinding::Data, qtxpy::docs::kData)
        .def_property_readonly("low_pass", &WaveletBinding::LowPass, qtxpy::docs::kLowPass)
        .def_property_readonly("high_pass", &WaveletBinding::HighPass, qtxpy::docs::kHighPass)
        .def("__repr__", &WaveletBinding::Repr);

    // Filters and Basis build a component for each call, so they share no state and need no mutex.
    module.def("filters", &qtxpy::Filters, py::arg("order"), qtxpy::docs::kFilters);
    // The defaults belong together: 1024 is 2**10, hence 10 levels.
    module.def("basis", &qtxpy::Basis, py::arg("order"), py::arg("index"), py::arg("size") = 1024,
               py::arg("levels") = 10, py::arg("mode") = "wrap", qtxpy::docs::kBasis);
    // None differs from every integer, so levels left out can be told from levels=0.
    module.def("forward", &qtxpy::Forward, py::arg("x"), py::arg("order"), py::arg("levels") = py::none(),
               py::arg("mode") = "wrap", qtxpy::docs::kForward);
    module.def("inverse", &qtxpy::Inverse, py::arg("c"), py::arg("order"), py::arg("levels") = py::none(),
               py::arg("mode") = "wrap", qtxpy::docs::kInverseFunction);
}
