#pragma once

// filters() and basis(). Each runs on a component of its own, named after
// the function, so that an error message would say where it came from, e.g.
//   Component "basis": data length must be power of 2
// The package checks every argument first (preconditions.h).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

namespace qtxpy {

namespace py = pybind11;

py::tuple Filters(int order);
// The viewer's basis function `index` (1 ... size), after `levels` (1 or
// more) inverse levels.
py::array Basis(int order, int index, int size, int levels, const std::string& mode);

}  // namespace qtxpy
