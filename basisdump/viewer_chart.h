#pragma once

class TPlotChart;

// The viewer's chart settings (RC1's stored settings, viewer/chart_settings),
// with the horizontal range 0 ... sampleCount instead of 0 ... 1024. The
// curve is handed over by PlotSamples (viewer/basis_display.h).
void ApplyViewerChartSettings(TPlotChart& chart, int sampleCount);
