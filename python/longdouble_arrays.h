#pragma once

// numpy.longdouble arrays over the component's Extended values. On x86-64
// Linux numpy's longdouble is the same 80-bit format in the same 16-byte
// slot, so a view needs no conversion at all.

#include <pybind11/numpy.h>

#include <memory>
#include <span>

#include "QTX_extended.h"
#include "QTX_wavelet.h"

namespace qtxpy {

namespace py = pybind11;

// A writable view of component->Data(), no copy. The array's base holds a
// reference to the component, so the view stays valid while it lives, even
// after everything else has let go of the component.
py::array BufferView(const std::shared_ptr<TWavelet1D>& component);

// The component's buffer, writable. The component hands it out as const
// only because it owns it; the vector itself is not const, and writing an
// element between calls is what SetElement does, without the rounding to
// double.
Extended* WritableData(TWavelet1D& component);

// A fresh read-only array holding a copy of `values`.
py::array ReadOnlyCopy(std::span<const Extended> values);

}  // namespace qtxpy
