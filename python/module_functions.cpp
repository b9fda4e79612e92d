#include "module_functions.h"

#include <memory>

#include "QTX_wavelet.h"
#include "longdouble_arrays.h"
#include "preconditions.h"
#include "released_gil.h"

namespace qtxpy {

namespace {

std::shared_ptr<TWavelet1D> NamedComponent(const char* name) {
    auto component = std::make_shared<TWavelet1D>();
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

}  // namespace

py::tuple Filters(int order) {
    const auto component = NamedComponent("filters");
    component->SetOrder(order);
    return py::make_tuple(ReadOnlyCopy(component->LowPass()), ReadOnlyCopy(component->HighPass()));
}

// The viewer's basis function, by the engine's own sequence for it.
py::array Basis(int order, int index, int size, int levels, const std::string& mode) {
    // The component would drop a write outside its buffer and yield all zeros.
    Require(index >= 1 && index <= size && levels >= 1,
            "a basis index in 1 ... size and 1 level or more");
    const auto component = NamedComponent("basis");
    component->SetSize(size);
    component->SetSignalExtMode(Member<TWLSigExtMode>(mode));
    {
        const ReleasedGil nogil;
        SynthesiseBasisFunction(*component, order, index, levels);
    }
    return BufferView(component);
}

}  // namespace qtxpy
