#pragma once

// The GIL let go around C++ work and taken back after it, in a way that
// survives the interpreter's exit; what the module uses instead of
// py::gil_scoped_release.
//
// Once the interpreter finalises, a thread that asks for the GIL back (a
// daemon thread, say, whose transform outlasted the script) is ended inside
// PyEval_RestoreThread by pthread_exit, which unwinds every C++ frame above
// it. pybind11's gil_scoped_release takes the GIL back in a noexcept
// destructor, where that unwind ends in std::terminate: the process aborts
// instead of ending with the interpreter's status. Were the unwind let
// through, it would drop the call's Python objects without the GIL. So a
// thread that meets a finalising interpreter here never returns into
// Python: it waits, with every signal blocked, for the process to end. The
// call's result array was never handed out, so nobody sees it half-written.

#include <Python.h>

namespace qtxpy {

class ReleasedGil {
public:
    ReleasedGil() : state_(PyEval_SaveThread()) {}
    ~ReleasedGil();
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

private:
    PyThreadState* state_;
};

}  // namespace qtxpy
