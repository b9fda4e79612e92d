/*
 * Computes the expected order-1 samples and their plotted range arithmetically, giving MapPolyline
 * its input without running a transform.
 */
#include "haar_basis.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace realwindow {

namespace {
constexpr int kSampleCount = 1024;
}

std::vector<double> HaarBasisSamples(int coefficient) {
    // The scaling function of 1024 samples has unit energy: 1024 * a^2 = 1.
    const double scalingValue = 1.0 / 32.0;
    if (coefficient == 1) return std::vector<double>(kSampleCount, scalingValue);

    std::vector<double> samples(kSampleCount, 0.0);
    // The highest set bit of the offset gives the level: coefficient 6 has offset 5, so level 2,
    // shift 1 and support 256, and samples 256 to 511 are nonzero.
    const unsigned offset = static_cast<unsigned>(coefficient - 1);
    const int level = std::bit_width(offset) - 1;
    const int shift = static_cast<int>(offset) - (1 << level);
    const int support = kSampleCount >> level;
    // Each finer level halves the support and so scales by sqrt(2).
    const double amplitude = scalingValue * std::sqrt(static_cast<double>(1 << level));
    const int start = shift * support;
    std::fill_n(samples.begin() + start, support / 2, amplitude);
    std::fill_n(samples.begin() + start + support / 2, support / 2, -amplitude);
    return samples;
}

TVerticalRange FittedRange(const std::vector<double>& samples) {
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // A constant has no spread, and a range of zero height would make MapPolyline divide by zero.
    if (*low == *high) return {*low - 1.0, *high + 1.0};
    const double margin = (*high - *low) * 5.0 / 100.0;
    return {*low - margin, *high + margin};
}

}  // namespace realwindow
