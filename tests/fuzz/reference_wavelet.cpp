/*
 * Models the wavelet component with plain loops over a long double buffer, as the yardstick for
 * the engine. The setters check their argument before they change anything, so a refused call
 * leaves the state as it was. TransformLevels picks the stretch lengths, and ReferenceStep does
 * the arithmetic on the front of the buffer with the two filters SetOrder built.
 */
#include "reference_wavelet.h"

#include <limits>
#include <utility>

#include "QTX_daubechies.h"

// The model is the x87 unit: its long double products and sums are what the
// portable engine is checked against, so they must not come from the
// portable arithmetic (the build compiles the model without the engine's
// definitions; see CMakeLists.txt), nor from a wider long double.
#ifdef QTX_PORTABLE_ARITHMETIC
#error "the reference model computes on the x87 unit; build it without QTX_PORTABLE_ARITHMETIC"
#endif
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the reference model needs the x87 80-bit long double");

namespace {

constexpr std::uint8_t kZeroPad = 1;
constexpr std::uint8_t kSymmetric = 2;

}  // namespace

ReferenceWavelet1D::ReferenceWavelet1D(std::string componentName) : name(std::move(componentName)) {
    // Fills both filters, without which a step would have no taps to apply.
    SetOrder(2);
    size = 256;
    data.assign(256, 0.0L);
}

void ReferenceWavelet1D::Fail(const char* text) const {
    throw ReferenceError("Component \"" + name + "\"" + text);
}

void ReferenceWavelet1D::SetOrder(int value) {
    if (value < 1 || value > 30) Fail(": invalid order of Daubechies wavelet family");
    order = value;
    const int taps = 2 * value;
    // The tables lie end to end by order, and those before this one hold 2 + 4 + ... + 2(N-1) =
    // N(N-1) values. Order 3 thus starts at 6.
    const long double* table = QTX::DaubechiesCoefficients + value * (value - 1);
    lowPass.assign(taps, 0.0L);
    highPass.assign(taps, 0.0L);
    for (int k = 0; k < taps; ++k) lowPass[k] = table[k];
    // Alternating flip: HighPass[k] = (-1)^k * LowPass[2N-1-k].
    for (int k = 0; k < taps; ++k)
        highPass[k] = (k % 2 == 0) ? lowPass[taps - 1 - k] : -lowPass[taps - 1 - k];
}

void ReferenceWavelet1D::SetSize(int value) {
    bool powerOfTwo = false;
    for (long long p = 1; p <= 8388608; p *= 2)
        if (value == p) powerOfTwo = true;
    if (!powerOfTwo) Fail(": data length must be power of 2");
    size = value;
    // Clears the samples even when the size does not change.
    data.assign(value, 0.0L);
}

void ReferenceWavelet1D::SetThreads(int value) {
    if (value < 0) Fail(": thread count must not be negative");
    threads = value;
}

void ReferenceWavelet1D::ZeroData() {
    for (long double& x : data) x = 0.0L;
}

double ReferenceWavelet1D::GetElement(int index) const {
    if (index < 1 || index > size) return 0.0;
    // Only the returned copy is rounded to double; the buffer keeps its extra precision and range
    // for the next step.
    return static_cast<double>(data[index - 1]);
}

void ReferenceWavelet1D::SetElement(int index, double value) {
    if (index < 1 || index > size) return;
    data[index - 1] = value;
}

// A forward step leaves its approximations in the first half, which the next level transforms
// alone. The inverse starts at the coarsest pair, so a call with fewer than all levels rebuilds
// only the front: one inverse level at size 8 touches elements 1 and 2.
void ReferenceWavelet1D::TransformLevels(int levels, bool inverse) {
    if (levels < 1) levels = 1;
    if (size < 2) return;
    int steps = 0;
    if (!inverse) {
        int length = size;
        while (length >= 2 && steps < levels) {
            Step(length, false);
            length = length / 2;
            steps = steps + 1;
        }
    } else {
        int length = 2;
        while (length <= size && steps < levels) {
            Step(length, true);
            length = length * 2;
            steps = steps + 1;
        }
    }
}

void ReferenceStep(long double* data, int length, const std::vector<long double>& lowPass,
                   const std::vector<long double>& highPass, std::uint8_t mode, bool inverse) {
    if (length <= 1) return;
    const int half = length / 2;
    const int mask = length - 1;
    const int taps = static_cast<int>(lowPass.size());
    // Results gather in a scratch buffer because later turns of the loop still read the old
    // samples.
    std::vector<long double> t(length, 0.0L);
    for (int j = 0; j < half; ++j) {
        for (int k = 0; k < taps; ++k) {
            // The largest p is length - 1, at the last j and k, so only the left edge needs care.
            // With 4 taps and j = 0, p runs from -2 to 1.
            int p = 2 * j + k + 2 - taps;
            int e = 0;
            if (mode == kZeroPad) {
                if (p < 0) continue;
                e = p;
            } else if (mode == kSymmetric) {
                // Mirrors with the edge sample repeated: -1 becomes 0 and -2 becomes 1. Filters
                // longer than the stretch can land past its end, so the mask still applies.
                if (p < 0) p = -p - 1;
                e = p & mask;
            } else {
                // The mask wraps negative positions too, since length is a power of two: -2 & 7 is
                // 6.
                e = p & mask;
            }
            if (inverse) {
                // The inverse uses the same positions with the roles swapped, spreading each
                // coefficient pair over the samples it came from. Each sum is rounded, so the
                // order of these additions is part of the result.
                t[e] = t[e] + lowPass[k] * data[j];
                t[e] = t[e] + highPass[k] * data[half + j];
            } else {
                t[j] = t[j] + lowPass[k] * data[e];
                t[half + j] = t[half + j] + highPass[k] * data[e];
            }
        }
    }
    for (int i = 0; i < length; ++i) data[i] = t[i];
}
