#pragma once

#include <vector>

namespace realwindow {

// The 1024 samples the viewer plots for order 1 and the given coefficient
// index (1 to 1024), in closed form rather than through the engine, so the
// picture is checked against an independent source. Index 1 is the constant
// scaling function; an index in 2^k + 1 ... 2^(k+1) is a Haar wavelet of
// level k: +a on the first half of its support, -a on the second, 0 elsewhere.
std::vector<double> HaarBasisSamples(int coefficient);

// The vertical range the chart fits to these samples: 5 percent of the spread
// added at each end, or +-1 around a constant.
struct TVerticalRange {
    double Low;
    double High;
};
TVerticalRange FittedRange(const std::vector<double>& samples);

}  // namespace realwindow
