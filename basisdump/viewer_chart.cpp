/*
 * Applies the stored chart settings first, then overrides the horizontal maximum.
 */
#include "viewer_chart.h"

#include "chart_settings.h"
#include "plotchart.h"

void ApplyViewerChartSettings(TPlotChart& chart, int sampleCount) {
    ApplyStoredSettings(chart, ViewerChartSettings());
    chart.SetScale1XRangeHigh(sampleCount);
}
