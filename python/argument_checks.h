#pragma once

// Turning Python arguments into what TWavelet1D takes, with a TypeError or
// ValueError that names the argument when that is impossible. Values that
// the component itself judges (orders, sizes) are passed on for it to judge,
// so that its message is the one the caller sees.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "QTX_wavelet.h"

namespace qtxpy {

namespace py = pybind11;

// A Python int (or anything with __index__, but not bool) clamped to the
// range of int: an order or size that large is out of range for the
// component anyway, and a level count that large means "all of them".
int ClampedInt(py::object value, const char* name);

// A member by its name as the engine spells it (QTX::MemberNames: "wrap",
// "zeropad", "symmetric"; "daubechies"); QTX::MemberName goes back.
TWLSigExtMode ModeFromName(py::object name);
TWaveletFamily FamilyFromName(py::object name);

}  // namespace qtxpy
