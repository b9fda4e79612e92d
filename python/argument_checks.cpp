/*
 * Turns Python names and integers into enum members and plain ints, raising a TypeError for a
 * wrong type and a ValueError for an unknown name. Both name functions share one template, so
 * lookup and error text draw on the same engine names.
 */
#include "argument_checks.h"

#include <climits>
#include <optional>

namespace qtxpy {

namespace {

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// The member of Enum that `name` names, by the engine's one table of names.
template <class Enum>
Enum FromName(py::object name, const char* what) {
    if (!py::isinstance<py::str>(name))
        throw py::type_error(std::string(what) + " must be a str, not " + TypeName(name));
    const std::string text = name.cast<std::string>();
    if (const std::optional<Enum> value = QTX::MemberByName<Enum>(text)) return *value;
    std::string choices;
    for (const std::string& candidate : QTX::MemberNames<Enum>())
        choices += std::string(choices.empty() ? "" : ", ") + "\"" + candidate + "\"";
    throw py::value_error(std::string(what) + " must be one of " + choices + ", not \"" + text + "\"");
}

}  // namespace

int ClampedInt(py::object value, const char* name) {
    // bool is an int to Python, but order=True is surely a mistake.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be an int, not " + TypeName(value));
    // PyNumber_Index returns a new reference, so it is stolen rather than borrowed; null means
    // that __index__ itself raised.
    const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) throw py::error_already_set();
    int overflow = 0;
    const long long wide = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // Beyond long long only the sign is known: 2**70 gives INT_MAX, -2**70 gives INT_MIN.
    if (overflow != 0) return overflow > 0 ? INT_MAX : INT_MIN;
    // -1 is also a valid value, so only a pending Python error marks a failure.
    if (wide == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (wide > INT_MAX) return INT_MAX;
    if (wide < INT_MIN) return INT_MIN;
    return static_cast<int>(wide);
}

TWLSigExtMode ModeFromName(py::object name) { return FromName<TWLSigExtMode>(name, "mode"); }

TWaveletFamily FamilyFromName(py::object name) { return FromName<TWaveletFamily>(name, "family"); }

}  // namespace qtxpy
