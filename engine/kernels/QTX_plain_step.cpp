/*
 * Computes each step into a zeroed scratch and copies it over the data only once it is complete,
 * so no sum reads an output of its own step. The multi-level function runs that step on prefixes
 * of one buffer, each level taking up what the previous one left at the front.
 */
#include "QTX_plain_step.h"

#include <algorithm>
#include <vector>

#include "QTX_exact_arithmetic.h"

namespace QTX {

void PlainTransformStep(Extended* data, int length, std::span<const Extended> lowPass,
                        std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse) {
    if (length <= 1) return;
    const ExactArithmetic exact;
    const int half = length / 2;
    const int taps = static_cast<int>(lowPass.size());
    std::vector<Extended> scratch(static_cast<std::size_t>(length), 0.0L);
    const auto sample = [data](int e) { return LoadValue(data[e]); };
    for (int j = 0; j < half; ++j) {
        if (!inverse) {
            PlainForwardPair(sample, length, lowPass, highPass, mode, j, scratch[j],
                             scratch[half + j]);
            continue;
        }
        for (int k = 0; k < taps; ++k) {
            // With 4 taps and length 8, j = k = 0 gives p = -2: wrapping meets 6, mirroring 1,
            // zero padding skips.
            const int e = ExtendedPosition(2 * j + k + 2 - taps, length - 1, mode);
            if (e < 0) continue;
            // Several j reach the same e, so the sum resumes from scratch; low before high fixes
            // the rounding order.
            ExtendedValue sum = LoadValue(scratch[e]);
            AddProduct(sum, LoadValue(lowPass[k]), LoadValue(data[j]));
            AddProduct(sum, LoadValue(highPass[k]), LoadValue(data[half + j]));
            StoreValue(scratch[e], sum);
        }
    }
    std::copy(scratch.begin(), scratch.end(), data);
}

void PlainTransformLevels(std::span<Extended> data, int levels, bool inverse,
                          std::span<const Extended> lowPass, std::span<const Extended> highPass,
                          TWLSigExtMode mode) {
    levels = std::max(levels, 1);
    const int size = static_cast<int>(data.size());
    int steps = 0;
    if (inverse) {
        // Size 8 with levels = 2 runs lengths 2, 4 here, but 8, 4 forward.
        for (int length = 2; length <= size && steps < levels; length *= 2, ++steps)
            PlainTransformStep(data.data(), length, lowPass, highPass, mode, true);
    } else {
        for (int length = size; length >= 2 && steps < levels; length /= 2, ++steps)
            PlainTransformStep(data.data(), length, lowPass, highPass, mode, false);
    }
}

}  // namespace QTX
