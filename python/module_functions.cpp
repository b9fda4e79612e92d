#include "module_functions.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "QTX_wavelet.h"
#include "argument_checks.h"
#include "longdouble_arrays.h"

namespace qtxpy {

namespace {

std::shared_ptr<TWavelet1D> NamedComponent(const char* name) {
    auto component = std::make_shared<TWavelet1D>();
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

// forward() and inverse(): the values widened into a fresh buffer (numpy's
// cast to longdouble is exact for every integer and floating dtype), the
// transform run without the GIL, and the buffer itself returned.
py::array TransformCopy(const char* function, const char* argument, py::object values, py::object order,
                        py::object levels, py::object mode, bool inverse) {
    const py::array input = RealVector(values, argument);
    const auto component = NamedComponent(function);
    component->SetOrder(ClampedInt(order, "order"));
    component->SetSignalExtMode(ModeFromName(mode));
    const py::ssize_t length = input.shape(0);
    component->SetSize(length > INT_MAX ? INT_MAX : static_cast<int>(length));
    const int count = LevelsOrAll(levels, component->Size());

    py::array buffer = BufferView(component);
    // Coefficients from forward() come back to inverse() as contiguous
    // longdouble: those are copied as they are, without the GIL like the
    // transform itself. numpy widens anything else into the buffer.
    const py::object flags = input.attr("flags");
    const bool asIs = input.dtype().equal(py::dtype::of<long double>()) &&
                      flags.attr("c_contiguous").cast<bool>() && flags.attr("aligned").cast<bool>();
    if (!asIs) py::module_::import("numpy").attr("copyto")(buffer, input, py::arg("casting") = "safe");
    const auto* source = static_cast<const Extended*>(input.data());
    auto* target = static_cast<Extended*>(buffer.mutable_data());
    {
        py::gil_scoped_release nogil;
        if (asIs) std::copy(source, source + length, target);
        component->TransformLevels(count, inverse);
    }
    return buffer;
}

}  // namespace

py::tuple Filters(py::object order) {
    const auto component = NamedComponent("filters");
    component->SetOrder(ClampedInt(order, "order"));
    return py::make_tuple(ReadOnlyCopy(component->LowPass()), ReadOnlyCopy(component->HighPass()));
}

// The viewer's sequence: a cleared buffer, coefficient `index` := 1, then
// `levels` inverse levels. Writing Order keeps Data, so checking it first
// changes nothing.
py::array Basis(py::object order, py::object index, py::object size, py::object levels, py::object mode) {
    const auto component = NamedComponent("basis");
    component->SetOrder(ClampedInt(order, "order"));
    component->SetSize(ClampedInt(size, "size"));
    component->SetSignalExtMode(ModeFromName(mode));
    // The component would drop a write outside its buffer and yield all
    // zeros; as a request for a basis function that is surely a mistake.
    const int position = ClampedInt(index, "index");
    if (position < 1 || position > component->Size())
        throw py::value_error("index must lie in 1 ... size (" + std::to_string(component->Size()) +
                              "), not " + std::string(py::str(index)));
    const int count = ClampedInt(levels, "levels");
    if (count < 1) throw py::value_error("levels must be 1 or more");

    component->ZeroData();
    component->SetElement(position, 1.0);
    {
        py::gil_scoped_release nogil;
        component->InverseLevels(count);
    }
    return BufferView(component);
}

py::array Forward(py::object values, py::object order, py::object levels, py::object mode) {
    return TransformCopy("forward", "x", values, order, levels, mode, false);
}

py::array Inverse(py::object coefficients, py::object order, py::object levels, py::object mode) {
    return TransformCopy("inverse", "c", coefficients, order, levels, mode, true);
}

}  // namespace qtxpy
