#pragma once

// One step of PyWavelets' transforms along one axis of an array, for the
// transforms over several axes. The lanes go a block of neighbours at a
// time: along an axis whose lanes lie far apart (axis 0 of an image or a
// volume) each sample of a lane sits in a cache line of its own, on a page
// of its own, and the lanes beside it share those lines. Read a row of the
// block at a time, a line is fetched once for all of them instead of once a
// lane. Each lane gets the engine's step for any length (QTX_dwt_step.h) on
// its own, as DecomposeLanes and ReconstructLanes give it, so the bits are
// theirs whatever the block or the thread count. The package has checked
// every argument (preconditions.h).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "QTX_wavelet_types.h"
#include "filter_choice.h"

namespace qtxpy {

namespace py = pybind11;

// (cA, cD) of every lane of `values` (numpy.longdouble) along `axis`: new
// C-contiguous arrays of its shape but DwtCoefficientCount's length there.
py::tuple AnalyseAxis(const py::array& values, int axis, const FilterChoice& filters, TDWTMode mode,
                      int threads);

// The synthesis step along `axis` from cA and cD (numpy.longdouble arrays of
// one shape, or None for zeros, not both): IdwtLength's samples a lane.
py::array SynthesiseAxis(const py::object& approximations, const py::object& details, int axis,
                         const FilterChoice& filters, TDWTMode mode, int threads);

}  // namespace qtxpy
