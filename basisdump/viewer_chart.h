#pragma once

#include <span>

class TPlotChart;

// The settings the viewer's window stores for its chart RC1 (mainfrm.ui),
// with the horizontal range 0 ... sampleCount instead of 0 ... 1024. Settings
// the window leaves at the chart's defaults stay at them here as well.
void ApplyViewerChartSettings(TPlotChart& chart, int sampleCount);

// ShowWavelet's hand-over to the chart: a pen move to sample 1, a line to
// every sample i at x = i, the vertical range fitted with a margin of 5
// percent, and a redisplay.
void PlotSamples(TPlotChart& chart, std::span<const double> samples);
