#pragma once

// PyWavelets' transforms over the lanes of an array, on the engine's step
// for any length in any of PyWavelets' modes (QTX_dwt_step.h): a
// decomposition of some levels, a reconstruction from its coefficients, and
// the extension of a signal that the step reads. Lanes are spread over
// threads as the component's lane transforms spread them (lanes.h), each
// worker with its own buffers; the steps run on the worker's thread. The
// package has checked every argument (preconditions.h).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "QTX_wavelet_types.h"
#include "filter_choice.h"

namespace qtxpy {

namespace py = pybind11;

// The longest lane, and the longest extended lane, the steps take here: the
// engine counts samples in an int, and an extension of twice the taps beyond
// the lane must still fit one.
inline constexpr py::ssize_t kMaxDwtLength = py::ssize_t{1} << 30;

// [cA_levels, cD_levels, ..., cD_1] of every lane of `values` (a
// numpy.longdouble array) along `axis`: new C-contiguous arrays of the
// shape of `values` but for their lengths along the axis. 0 levels give a
// copy of the array alone.
py::list DecomposeLanes(const py::array& values, int axis, const FilterChoice& filters,
                        TDWTMode mode, int levels, int threads);

// The reconstruction from `coefficients`, [cA_n, cD_n, ..., cD_1], each a
// numpy.longdouble array or None (zeros): a synthesis step per detail, an
// approximation one longer than its detail losing its last sample first.
py::array ReconstructLanes(const py::list& coefficients, int axis, const FilterChoice& filters,
                           TDWTMode mode, int threads);

// Every lane of `values` extended by `mode`: `before` samples in front,
// `after` behind.
py::array ExtendLanes(const py::array& values, int axis, TDWTMode mode, py::ssize_t before,
                      py::ssize_t after, int threads);

}  // namespace qtxpy
