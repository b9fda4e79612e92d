#include "longdouble_arrays.h"

#include <cstring>
#include <limits>

namespace qtxpy {

static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) == 16,
              "numpy.longdouble must be the x87 80-bit format in a 16-byte slot");

namespace {
constexpr std::size_t kValueBytes = 10;  // of the 16-byte slot; the rest is padding
}  // namespace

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
    // The value bytes only, into zeroed slots: the 6 padding bytes of each
    // slot are then the same in every copy (a long double copy leaves them
    // as the fresh memory had them), so equal filters have equal bytes.
    auto* bytes = reinterpret_cast<unsigned char*>(copy.mutable_data());
    std::memset(bytes, 0, values.size() * sizeof(Extended));
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(bytes + i * sizeof(Extended), &values[i], kValueBytes);
    copy.attr("setflags")(py::arg("write") = false);
    return copy;
}

}  // namespace qtxpy
