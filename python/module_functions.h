#pragma once

// filters() and basis(). Each runs on a component of its own, named after
// the function, so that an error message says where it came from, e.g.
//   Component "basis": data length must be power of 2
// (the package checks its arguments first, with messages of its own).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace qtxpy {

namespace py = pybind11;

py::tuple Filters(py::object order);
py::array Basis(py::object order, py::object index, py::object size, py::object levels, py::object mode);

}  // namespace qtxpy
