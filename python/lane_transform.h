#pragma once

// The transforms of the module's functions: every one-dimensional lane of an
// array along one axis transformed on its own, with the same bits as the
// component gives that lane alone. Lanes are spread over threads, each with
// a component of its own; with fewer lanes than threads each lane also uses
// the engine's split of long steps. The GIL is released throughout.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "QTX_wavelet.h"

namespace qtxpy {

namespace py = pybind11;

struct LaneTransform {
    std::string name;  // of the components, quoted in their error messages
    int order = 2;
    TWLSigExtMode mode = wseWrap;
    // Forward: steps over n, n/2, ..., n/2^(levels-1). Inverse: the same
    // stretches from the shortest up, which undoes the forward steps.
    int levels = 0;
    bool inverse = false;
    // PyWavelets' periodization puts the taps of output j at 2j + k + 1 - N,
    // N - 1 places after the component's 2j + k + 2 - 2N. A forward step then
    // rotates its stretch left by N - 1 before it runs; an inverse step
    // rotates its result right by as much.
    bool pywtPhase = false;
    int threads = 0;  // 0: the CPUs of the process's affinity mask
};

// A new C-contiguous numpy.longdouble array of the shape of `values` (a
// numpy.longdouble array of any strides) with every lane along `axis` (0 ...
// ndim-1) transformed. The package has checked the lanes, the axis and
// every setting (preconditions.h).
py::array TransformLanes(const py::array& values, int axis, const LaneTransform& how);

}  // namespace qtxpy
