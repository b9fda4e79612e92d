#pragma once

#include <span>

class TPlotChart;
class TWavelet1D;

// The second half of the viewer's update, shared by the window's
// ShowWavelet and by basisdump, which draws the same pictures from the
// command line. The first half is the engine's SynthesiseBasisFunction
// (QTX_wavelet.h).

// The viewer's basis functions: synthesis over the full depth of its
// samples, so every coefficient gives one basis function over all of them.
inline constexpr int kViewerLevels = 10;
inline constexpr int kViewerSize = 1 << kViewerLevels;

// The buffer handed to the chart on layer 1: the display list emptied, a pen
// move to (1, sample 1), a line to (i, sample i) for every i = 1 .. Size
// (Size read once; the first line adds no visible segment), each sample read
// with GetElement as it is added, the vertical range fitted with a margin of
// 5 percent at each end, and a redisplay.
void PlotBasisFunction(TPlotChart& chart, const TWavelet1D& wavelet);

// The same hand-over from samples already read, sample i at [i - 1].
void PlotSamples(TPlotChart& chart, std::span<const double> samples);
