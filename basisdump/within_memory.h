#pragma once

#include <new>
#include <string>

#include "QTX_wavelet_types.h"
#include "dump_errors.h"

// Runs `step`, which needs memory for `samples` samples (and their display
// list), and turns running out of it into OutOfMemory, which says what could
// not be done rather than how. The component's other errors pass unchanged.
template <typename Step>
auto WithinMemory(const std::string& what, int samples, Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
    } catch (const EQTXWaveletOutOfMemory&) {
    }
    throw OutOfMemory("cannot " + what + " of " + std::to_string(samples) +
                      " samples: not enough memory");
}
