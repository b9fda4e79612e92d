#include "released_gil.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace qtxpy {

namespace {

bool InterpreterFinalising() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

// The signals are left to the threads that still run.
[[noreturn]] void WaitForTheProcessToEnd() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) pause();
}

}  // namespace

ReleasedGil::~ReleasedGil() {
    if (InterpreterFinalising()) WaitForTheProcessToEnd();
    try {
        PyEval_RestoreThread(state_);
    } catch (...) {
        // Finalisation began while this thread waited for the GIL: the
        // interpreter's pthread_exit unwinds it (abi::__forced_unwind, the
        // only exception PyEval_RestoreThread lets out, caught without
        // binding it, as it has no object). Leaving this handler would go
        // on with the unwind, or terminate.
        WaitForTheProcessToEnd();
    }
}

}  // namespace qtxpy
