// A curve of far more points than the plot area has columns is thinned to
// each column's span before drawing; the picture must not change.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cmath>
#include <functional>

#include "picture_assertions.h"
#include "plotchart.h"
#include "plotgeometry.h"

using namespace controls;

namespace {

// The curve drawn point by point, as the chart draws short lists: every
// point mapped to its pixel and joined by one solid one-pixel polyline.
QImage DrawnPointByPoint(const TPlotChart& chart, const QImage& background) {
    const QRect area = chart.PlotArea();
    const TRange x = chart.Scale1X().Range;
    const TRange y = chart.Scale1Y().Range;
    QPolygon polyline;
    for (const TDisplayItem& item : chart.DisplayList().Items())
        polyline << QPoint(MapToPixelX(item.X, x, area), MapToPixelY(item.Y, y, area));
    QImage image = background;
    QPainter painter(&image);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPolyline(polyline);
    return image;
}

}  // namespace

TEST(PlotChartManyPoints, ThinnedCurveCoversTheSamePixels) {
    const struct {
        const char* what;
        int points;
        std::function<QPointF(int)> point;
    } curves[] = {
        {"noise on a slow wave, left to right", 300000,
         [](int i) {
             return QPointF(i, std::sin(i * 3e-5) + 0.3 * std::sin(i * 0.7) * std::cos(i * 0.013));
         }},
        {"spikes on a flat line", 200000,
         [](int i) { return QPointF(i, i % 997 == 0 ? (i % 2 ? 1.0 : -1.0) : 0.0); }},
        {"back and forth across the area", 100000,
         [](int i) { return QPointF(50000 + 50000 * std::sin(i * 0.002), std::cos(i * 0.0031)); }},
    };
    for (const auto& curve : curves) {
        SCOPED_TRACE(curve.what);
        TPlotChart chart;
        chart.resize(618, 473);
        chart.SetMarginRight(20);
        chart.SetMarginTop(20);
        chart.SetMarginBottom(40);
        chart.SetGridStyle(gsNone);
        chart.SetScale1XRangeLow(0);
        chart.SetScale1XRangeHigh(curve.points);
        const QPointF start = curve.point(0);
        chart.AddPenMove(start.x(), start.y());
        for (int i = 0; i < curve.points; ++i) {
            const QPointF p = curve.point(i);
            chart.AddPenLine(p.x(), p.y());
        }
        chart.FitVerticalRange(1, 5.0);
        const QImage drawn = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = DrawnPointByPoint(chart, drawn);
        EXPECT_TRUE(SamePicture(expected, drawn));
    }
}
