#pragma once

// The transform step as the plain tap loop: the definition of its result.
// The fast step (QTX_step_ranges.h and the kernel) must give these bits; it computes the
// outputs whose taps reach before the start of the stretch with the same
// pieces, and the tests and the bench take their reference from here.
//
//   for j = 0 ... L/2-1, for k = 0 ... 2N-1:
//     p = 2j + k + 2 - 2N, mapped to e by the extension mode (or skipped)
//     forward:  T[j] += lo[k] * x[e];  T[L/2+j] += hi[k] * x[e]
//     inverse:  T[e] += lo[k] * x[j];  T[e] += hi[k] * x[L/2+j]
//   then T is copied over x.

#include <span>

#include "QTX_extended.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_wavelet_types.h"

namespace QTX {

// The mode a step applies: any value of the byte but zero padding and
// mirroring wraps.
constexpr TWLSigExtMode EffectiveMode(TWLSigExtMode mode) {
    return mode == wseZeroPad || mode == wseSymmetric ? mode : wseWrap;
}

// The position in 0 ... L-1 (mask = L-1) that tap position p meets, or -1
// where the tap is skipped. p never passes the end of the stretch, so only
// p < 0 is extended.
inline int ExtendedPosition(int p, int mask, TWLSigExtMode mode) {
    if (p >= 0) return p;
    switch (EffectiveMode(mode)) {
        case wseZeroPad:
            return -1;
        case wseSymmetric:
            return (-p - 1) & mask;
        default:
            return p & mask;
    }
}

// Forward output pair j: the sums over the taps in ascending k, from +0.
// x(e) gives sample e of the stretch as an ExtendedValue.
template <class Samples>
void PlainForwardPair(Samples x, int length, std::span<const Extended> lowPass,
                      std::span<const Extended> highPass, TWLSigExtMode mode, int j, Extended& low,
                      Extended& high) {
    const int taps = static_cast<int>(lowPass.size());
    ExtendedValue lowSum = ZeroValue();
    ExtendedValue highSum = ZeroValue();
    for (int k = 0; k < taps; ++k) {
        const int e = ExtendedPosition(2 * j + k + 2 - taps, length - 1, mode);
        if (e < 0) continue;
        const ExtendedValue sample = x(e);
        AddProduct(lowSum, LoadValue(lowPass[k]), sample);
        AddProduct(highSum, LoadValue(highPass[k]), sample);
    }
    StoreValue(low, lowSum);
    StoreValue(high, highSum);
}

// One step over data[0 ... length-1] in place (length a power of two; 1 or
// less does nothing), with the fast step's arithmetic (under the exact x87
// word, or portable).
void PlainTransformStep(Extended* data, int length, std::span<const Extended> lowPass,
                        std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse);

// Several levels, in the order TWavelet1D::TransformLevels runs them.
void PlainTransformLevels(std::span<Extended> data, int levels, bool inverse,
                          std::span<const Extended> lowPass, std::span<const Extended> highPass,
                          TWLSigExtMode mode);

}  // namespace QTX
