/*
 * Converts between the Python values a caller passes and the ints and enums TWavelet1D takes. Two
 * constant tables pair names with enum values, and two templates search them, one in each
 * direction, so a single row serves both reading and reporting a setting. Integers take a separate
 * path that narrows them to int and leaves their meaning unjudged.
 */
#include "argument_checks.h"

#include <array>
#include <climits>
#include <utility>

namespace qtxpy {

namespace {

constexpr std::array<std::pair<const char*, TWLSigExtMode>, 3> kModeNames{{
    {"wrap", wseWrap},
    {"zeropad", wseZeroPad},
    {"symmetric", wseSymmetric},
}};

constexpr std::array<std::pair<const char*, TWaveletFamily>, 1> kFamilyNames{{
    {"daubechies", wlfDaubechies},
}};

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// Names are matched exactly, so "Wrap" ends in the ValueError. The list of choices grows while the
// search fails, and is therefore complete when the loop runs out.
template <typename Value, std::size_t Count>
Value FromName(const std::array<std::pair<const char*, Value>, Count>& names, py::object name,
               const char* what) {
    if (!py::isinstance<py::str>(name))
        throw py::type_error(std::string(what) + " must be a str, not " + TypeName(name));
    const std::string text = name.cast<std::string>();
    std::string choices;
    for (const auto& [candidate, value] : names) {
        if (text == candidate) return value;
        choices += std::string(choices.empty() ? "" : ", ") + "\"" + candidate + "\"";
    }
    throw py::value_error(std::string(what) + " must be one of " + choices + ", not \"" + text + "\"");
}

template <typename Value, std::size_t Count>
const char* NameOf(const std::array<std::pair<const char*, Value>, Count>& names, Value value) {
    for (const auto& [name, candidate] : names)
        if (candidate == value) return name;
    // Reached by an enum value that has no row in the table; FromName does not accept this text
    // back.
    return "unknown";
}

}  // namespace

int ClampedInt(py::object value, const char* name) {
    // bool is an int to Python, but order=True is surely a mistake.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be an int, not " + TypeName(value));
    const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) throw py::error_already_set();
    int overflow = 0;
    // Beyond long long, 2**70 say, the call sets overflow to the sign and raises nothing; 2**40
    // still fits and is clamped below to 2147483647.
    const long long wide = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0) return overflow > 0 ? INT_MAX : INT_MIN;
    // -1 is both a legitimate value and the error return, so only a pending Python error tells
    // them apart.
    if (wide == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (wide > INT_MAX) return INT_MAX;
    if (wide < INT_MIN) return INT_MIN;
    return static_cast<int>(wide);
}

TWLSigExtMode ModeFromName(py::object name) { return FromName(kModeNames, name, "mode"); }
const char* ModeName(TWLSigExtMode mode) { return NameOf(kModeNames, mode); }

TWaveletFamily FamilyFromName(py::object name) { return FromName(kFamilyNames, name, "family"); }
const char* FamilyName(TWaveletFamily family) { return NameOf(kFamilyNames, family); }

}  // namespace qtxpy
