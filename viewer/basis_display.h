#pragma once

#include <span>

class TPlotChart;
class TWavelet1D;

// The viewer's update in two halves, shared by the window's ShowWavelet and
// by basisdump, which draws the same pictures from the command line.

// One basis function into the component's buffer: ZeroData, Order := order
// (written every time, also when unchanged), SetElement(coefficient, 1.0),
// InverseLevels(levels). The component's Size and SignalExtMode stay as set.
void SynthesiseBasisFunction(TWavelet1D& wavelet, int order, int coefficient, int levels);

// The buffer handed to the chart on layer 1: the display list emptied, a pen
// move to (1, sample 1), a line to (i, sample i) for every i = 1 .. Size
// (Size read once; the first line adds no visible segment), each sample read
// with GetElement as it is added, the vertical range fitted with a margin of
// 5 percent at each end, and a redisplay.
void PlotBasisFunction(TPlotChart& chart, const TWavelet1D& wavelet);

// The same hand-over from samples already read, sample i at [i - 1].
void PlotSamples(TPlotChart& chart, std::span<const double> samples);
