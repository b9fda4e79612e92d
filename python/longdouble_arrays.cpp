#include "longdouble_arrays.h"

#include <algorithm>
#include <limits>

namespace qtxpy {

static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) == 16,
              "numpy.longdouble must be the x87 80-bit format in a 16-byte slot");

py::array BufferView(const std::shared_ptr<TWavelet1D>& component) {
    auto* keeper = new std::shared_ptr<TWavelet1D>(component);
    py::capsule base(keeper,
                     [](void* held) { delete static_cast<std::shared_ptr<TWavelet1D>*>(held); });
    return py::array(py::dtype::of<long double>(), {static_cast<py::ssize_t>(component->Size())},
                     {static_cast<py::ssize_t>(sizeof(Extended))}, WritableData(*component), base);
}

Extended* WritableData(TWavelet1D& component) {
    return const_cast<Extended*>(component.Data().data());
}

py::array ReadOnlyCopy(std::span<const Extended> values) {
    py::array_t<long double> copy(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), copy.mutable_data());
    copy.attr("setflags")(py::arg("write") = false);
    return copy;
}

}  // namespace qtxpy
