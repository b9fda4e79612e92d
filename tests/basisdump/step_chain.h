#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "QTX_dwt_step.h"
#include "QTX_extended.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_filter_families.h"

// The tests' own copy of the chain basisdump runs for a family the component
// lacks: the buffer of `size` zeros with coefficient `index` set to 1, then
// the engine's periodization step over the first 2, 4, ... samples (at most
// `levels` steps), each output turned left by F/2 - 1 samples, where the
// component's wrap step starts its output.
inline std::vector<Extended> SynthesisedOnTheStep(const QTX::TFilterPair& filters, int index,
                                                  int size, int levels) {
    std::vector<Extended> buffer(static_cast<std::size_t>(size));
    QTX::StoreFromDouble(buffer[static_cast<std::size_t>(index - 1)], 1.0);
    const auto turn = static_cast<std::ptrdiff_t>(filters.LowPass.size() / 2 - 1);
    for (int length = 2, step = 0; length <= size && step < levels; length *= 2, ++step) {
        const auto half = static_cast<std::size_t>(length / 2);
        const std::vector<Extended> approximations(buffer.begin(), buffer.begin() + half);
        const std::vector<Extended> details(buffer.begin() + half, buffer.begin() + 2 * half);
        std::vector<Extended> signal(2 * half);
        QTX::DwtSynthesis(approximations, details, filters.LowPass, filters.HighPass,
                          dwmPeriodization, signal);
        std::rotate(signal.begin(), signal.begin() + turn % length, signal.end());
        std::copy(signal.begin(), signal.end(), buffer.begin());
    }
    return buffer;
}
