#pragma once

#include <cstddef>
#include <span>

// The viewer's hand-over of samples to a chart (a TPlotChart or its
// TChartModel), written out once for the tests to compare against: a pen
// move to (1, sample 1), then a line to (i, sample i) for every sample, the
// first of which adds no visible segment.
template <typename Chart>
void AddCurveAsTheViewerDoes(Chart& chart, std::span<const double> samples) {
    chart.AddPenMove(1, samples.empty() ? 0.0 : samples.front());
    for (std::size_t i = 0; i < samples.size(); ++i)
        chart.AddPenLine(static_cast<double>(i + 1), samples[i]);
}
