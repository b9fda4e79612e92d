#include "module_functions.h"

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

}  // namespace

py::tuple Filters(py::object order) {
    const auto component = NamedComponent("filters");
    component->SetOrder(ClampedInt(order, "order"));
    return py::make_tuple(ReadOnlyCopy(component->LowPass()), ReadOnlyCopy(component->HighPass()));
}

// The viewer's basis function, by the engine's own sequence for it.
py::array Basis(py::object order, py::object index, py::object size, py::object levels, py::object mode) {
    const auto component = NamedComponent("basis");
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
    const int orderValue = ClampedInt(order, "order");
    {
        py::gil_scoped_release nogil;
        SynthesiseBasisFunction(*component, orderValue, position, count);
    }
    return BufferView(component);
}

}  // namespace qtxpy
