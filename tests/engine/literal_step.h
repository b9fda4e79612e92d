#pragma once

// The transform step as the plain tap loop, kept as the reference that the
// fast step must match bit for bit (tests) and the baseline it is timed
// against (bench). Same arguments as QTX::TransformStepFast.

#include <algorithm>
#include <span>
#include <vector>

#include "QTX_extended.h"
#include "QTX_wavelet.h"

inline void LiteralTransformStep(Extended* data, int length, std::span<const Extended> lowPass,
                                 std::span<const Extended> highPass, TWLSigExtMode mode,
                                 bool inverse) {
    if (length <= 1) return;
    const int half = length / 2;
    const int mask = length - 1;
    const int taps = static_cast<int>(lowPass.size());
    std::vector<Extended> scratch(static_cast<std::size_t>(length), 0.0L);

    for (int j = 0; j < half; ++j) {
        for (int k = 0; k < taps; ++k) {
            // Position, relative to the stretch, of the sample tap k meets for
            // output j; it never passes the end, only the start.
            int p = 2 * j + k + 2 - taps;
            int e;
            switch (mode) {
                case wseZeroPad:
                    if (p < 0) continue;
                    e = p;
                    break;
                case wseSymmetric:
                    if (p < 0) p = -p - 1;
                    e = p & mask;
                    break;
                case wseWrap:
                default:
                    e = p & mask;
                    break;
            }
            if (inverse) {
                scratch[e] += lowPass[k] * data[j];
                scratch[e] += highPass[k] * data[half + j];
            } else {
                scratch[j] += lowPass[k] * data[e];
                scratch[half + j] += highPass[k] * data[e];
            }
        }
    }
    std::copy(scratch.begin(), scratch.end(), data);
}

// Several levels, in the order TWavelet1D::TransformLevels runs them.
inline void LiteralTransformLevels(std::vector<Extended>& data, int levels, bool inverse,
                                   std::span<const Extended> lowPass,
                                   std::span<const Extended> highPass, TWLSigExtMode mode) {
    levels = std::max(levels, 1);
    const int size = static_cast<int>(data.size());
    int steps = 0;
    if (inverse) {
        for (int length = 2; length <= size && steps < levels; length *= 2, ++steps)
            LiteralTransformStep(data.data(), length, lowPass, highPass, mode, true);
    } else {
        for (int length = size; length >= 2 && steps < levels; length /= 2, ++steps)
            LiteralTransformStep(data.data(), length, lowPass, highPass, mode, false);
    }
}
