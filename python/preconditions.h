#pragma once

// What _core takes for granted. The package checks every argument in Python
// and gives the caller its message there, naming the rule and the value; the
// component judges its own settings (order, size, threads) with its own. So
// what reaches _core already holds, and a breach is a fault of the package:
// a plain internal error (RuntimeError), never a second message for the
// caller's mistake. Not an assert, since a release build would drop it and
// some of these guard memory.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "QTX_wavelet.h"

namespace qtxpy {

inline void Require(bool holds, const char* what) {
    if (!holds)
        throw std::logic_error(std::string("qtxwavelet._core: broken precondition: ") + what);
}

// The member of Enum that the engine names `name` (QTX::MemberNames).
template <class Enum>
Enum Member(std::string_view name) {
    const std::optional<Enum> member = QTX::MemberByName<Enum>(name);
    Require(member.has_value(), "a member name of the engine");
    return *member;
}

}  // namespace qtxpy
