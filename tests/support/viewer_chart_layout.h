#pragma once

#include <QRect>
#include <QSize>

// The chart's size and margins as the viewer's window has them, written out
// for the chart's own tests, which know nothing of the viewer: 618 x 473
// pixels with margins of 50 left, 20 right, 20 top and 40 bottom leave the
// plot area below, and the frame lies on the ring just outside it.
inline constexpr QSize kViewerChartSize(618, 473);
inline constexpr QRect kViewerPlotArea(50, 20, 548, 413);

template <typename Chart>
void SetViewerChartLayout(Chart& chart) {
    chart.resize(kViewerChartSize);
    chart.SetMarginLeft(50);
    chart.SetMarginRight(20);
    chart.SetMarginTop(20);
    chart.SetMarginBottom(40);
}
