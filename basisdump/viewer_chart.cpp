#include "viewer_chart.h"

#include "plotchart.h"

void ApplyViewerChartSettings(TPlotChart& chart, int sampleCount) {
    chart.SetMarginLeft(50);
    chart.SetMarginRight(20);
    chart.SetMarginTop(20);
    chart.SetMarginBottom(40);
    chart.SetGridStyle(controls::gsNone);
    chart.SetScale1XRangeLow(0);
    chart.SetScale1XRangeHigh(sampleCount);
    chart.SetScale1YRangeLow(-1);
    chart.SetScale1YRangeHigh(1);
    chart.SetAutoRedraw(true);
}

void PlotSamples(TPlotChart& chart, std::span<const double> samples) {
    chart.ClearDisplayList();
    chart.AddPenMove(1, samples.empty() ? 0.0 : samples.front());
    for (std::size_t i = 0; i < samples.size(); ++i)
        chart.AddPenLine(static_cast<double>(i + 1), samples[i]);
    chart.FitVerticalRange(1, 5.0);
    chart.Redisplay();
}
