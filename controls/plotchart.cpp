#include "plotchart.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <span>

#include "accessibility.h"
#include "colors.h"
#include "columnspans.h"
#include "devicegrid.h"
#include "scalelayout.h"
#include "setter.h"
#include "ticks.h"
#include "windowfont.h"

using namespace controls;

namespace {

constexpr QRgb kGridColor = qRgb(0xC0, 0xC0, 0xC0);
// Above this many items per pixel column the polylines are thinned to each
// column's span. Well above the viewer's 1024 points on 548 columns, which
// are drawn point by point.
constexpr std::size_t kThinningPointsPerColumn = 4;

Qt::PenStyle QtPenStyle(TPenStyle style) {
    switch (style) {
        case psSolid:
            return Qt::SolidLine;
        case psDash:
            return Qt::DashLine;
        case psDot:
            return Qt::DotLine;
        case psDashDot:
            return Qt::DashDotLine;
        case psDashDotDot:
            return Qt::DashDotDotLine;
        case psClear:
            return Qt::NoPen;
    }
    return Qt::SolidLine;
}

int LabelHeight() { return QFontMetrics(WindowFont()).height(); }

// A pen whose width is whole device pixels (DevicePenWidth), so that its
// lines keep one width at fractional scales; at scale 1 it draws as a plain
// pen of `logicalWidth` pixels.
QPen DevicePen(const QColor& color, int logicalWidth, const QTransform& toDevice,
               Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, DevicePenWidth(logicalWidth, toDevice), style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

TPlotChart::TPlotChart(QWidget* parent) : QWidget(parent), windColor_(BtnFaceColor()) {
    // paintEvent fills every pixel, so Qt need not paint the window's
    // background under the chart first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAccessibleControls();
}

// --- Display list ----------------------------------------------------------

void TPlotChart::ClearDisplayList() { model_.ClearDisplayList(); }
void TPlotChart::AddPenMove(double x, double y) { model_.AddPenMove(x, y); }
void TPlotChart::AddPenLine(double x, double y) { model_.AddPenLine(x, y); }

// --- Scales and fitting ----------------------------------------------------

void TPlotChart::FitVerticalRange(int layer, double marginPercent) {
    const bool wasValid = TChartModel::IsLayer(layer) && model_.Layer(layer).Y.Range.IsValid();
    if (!model_.FitVerticalRange(layer, marginPercent) || !autoRedraw_) return;
    // A new vertical range moves the items, the grid, and the ticks and
    // labels of that one scale; the rest of the chart stays as it is.
    const QRect area = PlotArea();
    const TScale& scale = model_.Layer(layer).Y;
    if (area.isEmpty() || !wasValid || !scale.Range.IsValid()) {
        update();
        return;
    }
    QRegion changed(area);
    if (scale.Visible) changed += ScaleExtent(scale, area, false, size(), LabelHeight(), false);
    update(changed);
}

void TPlotChart::Redisplay() {
    // With AutoRedraw the scales were already scheduled for repainting when
    // their ranges changed; only the items need drawing now.
    const QRect area = PlotArea();
    repaint(autoRedraw_ && !area.isEmpty() ? area : rect());
}

void TPlotChart::SetScaleX(int layer, const TScale& scale) {
    if (!TChartModel::IsLayer(layer)) return;
    model_.Layer(layer).X = scale;
    update();
}

void TPlotChart::SetScaleY(int layer, const TScale& scale) {
    if (!TChartModel::IsLayer(layer)) return;
    model_.Layer(layer).Y = scale;
    update();
}

QRect TPlotChart::PlotArea() const { return controls::PlotArea(size(), margins_); }

// --- Properties ------------------------------------------------------------

void TPlotChart::SetMarginLeft(int pixels) {
    if (StoreIfChanged(margins_.Left, std::max(0, pixels))) update();
}
void TPlotChart::SetMarginRight(int pixels) {
    if (StoreIfChanged(margins_.Right, std::max(0, pixels))) update();
}
void TPlotChart::SetMarginTop(int pixels) {
    if (StoreIfChanged(margins_.Top, std::max(0, pixels))) update();
}
void TPlotChart::SetMarginBottom(int pixels) {
    if (StoreIfChanged(margins_.Bottom, std::max(0, pixels))) update();
}
void TPlotChart::SetChartColor(const QColor& color) {
    if (StoreIfChanged(chartColor_, color)) update();
}
void TPlotChart::SetChartFrameColor(const QColor& color) {
    if (StoreIfChanged(chartFrameColor_, color)) update();
}
void TPlotChart::SetWindColor(const QColor& color) {
    if (StoreIfChanged(windColor_, color)) update();
}

QColor TPlotChart::DataColor() const { return QColor::fromRgba(model_.Attributes().Color); }
void TPlotChart::SetDataColor(const QColor& color) { model_.Attributes().Color = color.rgba(); }
void TPlotChart::SetPenStyle(TPenStyle style) { model_.Attributes().PenStyle = style; }
void TPlotChart::SetLineWidth(int pixels) { model_.Attributes().LineWidth = std::max(1, pixels); }
void TPlotChart::SetLayer(int layer) { model_.SetCurrentLayer(layer); }

void TPlotChart::SetGridStyle(TGridStyle style) {
    if (StoreIfChanged(gridStyle_, style)) update();
}

void TPlotChart::SetScale1XRangeLow(double value) {
    if (StoreIfChanged(model_.Layer(1).X.Range.Low, value)) update();
}
void TPlotChart::SetScale1XRangeHigh(double value) {
    if (StoreIfChanged(model_.Layer(1).X.Range.High, value)) update();
}
void TPlotChart::SetScale1YRangeLow(double value) {
    if (StoreIfChanged(model_.Layer(1).Y.Range.Low, value)) update();
}
void TPlotChart::SetScale1YRangeHigh(double value) {
    if (StoreIfChanged(model_.Layer(1).Y.Range.High, value)) update();
}

QSize TPlotChart::sizeHint() const { return QSize(400, 300); }

QSize TPlotChart::minimumSizeHint() const {
    return QSize(margins_.Left + margins_.Right + 10, margins_.Top + margins_.Bottom + 10);
}

// --- Painting ----------------------------------------------------------------

void TPlotChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QRect area = PlotArea();
    if (area.isEmpty()) {
        painter.fillRect(rect(), windColor_);
        return;
    }
    // Each pixel is filled once: the margins around the plot area, then the
    // plot area itself.
    painter.fillRect(QRect(0, 0, width(), area.top()), windColor_);
    painter.fillRect(QRect(0, area.bottom() + 1, width(), height() - area.bottom() - 1),
                     windColor_);
    painter.fillRect(QRect(0, area.top(), area.left(), area.height()), windColor_);
    painter.fillRect(QRect(area.right() + 1, area.top(), width() - area.right() - 1, area.height()),
                     windColor_);
    painter.fillRect(area, chartColor_);
    PaintGrid(painter, area);

    // The frame lies on the ring of pixels just outside the plot area, so the
    // curve never hides it and it never hides the curve's extremes. Its sides
    // are filled on device pixel boundaries, so all four have one width.
    for (const QRectF& side : FrameSides(area, 1, painter.deviceTransform()))
        painter.fillRect(side, chartFrameColor_);

    // A scale outside the region being repainted is left alone, which keeps
    // its text layout out of updates that only move the curve and the
    // vertical scale.
    const QRegion& region = event->region();
    for (int layer = 1; layer <= kLayerCount; ++layer) {
        const TLayerScales& scales = model_.Layer(layer);
        if (scales.X.Visible &&
            region.intersects(ScaleExtent(scales.X, area, true, size(), LabelHeight(), true)))
            PaintScale(painter, scales.X, area, true);
        if (scales.Y.Visible &&
            region.intersects(ScaleExtent(scales.Y, area, false, size(), LabelHeight(), true)))
            PaintScale(painter, scales.Y, area, false);
    }

    PaintItems(painter, area);
}

void TPlotChart::PaintGrid(QPainter& painter, const QRect& area) const {
    if (gridStyle_ == gsNone) return;
    painter.save();
    painter.setClipRect(area);
    painter.setPen(DevicePen(QColor::fromRgb(kGridColor), 1, painter.deviceTransform(),
                             gridStyle_ == gsDots ? Qt::DotLine : Qt::SolidLine));
    const TScale& x = model_.Layer(1).X;
    const TScale& y = model_.Layer(1).Y;
    if (x.Visible && x.Range.IsValid()) {
        for (const TTick& tick : ChooseTicks(x.Range, x.MinTicks, x.DecPlaces).Major) {
            const int column = MapToPixelX(tick.Value, x.Range, area);
            painter.drawLine(column, area.top(), column, area.bottom());
        }
    }
    if (y.Visible && y.Range.IsValid()) {
        for (const TTick& tick : ChooseTicks(y.Range, y.MinTicks, y.DecPlaces).Major) {
            const int row = MapToPixelY(tick.Value, y.Range, area);
            painter.drawLine(area.left(), row, area.right(), row);
        }
    }
    painter.restore();
}

void TPlotChart::PaintScale(QPainter& painter, const TScale& scale, const QRect& area,
                            bool horizontal) const {
    painter.save();
    const QColor color = QColor::fromRgba(scale.ColorScale);
    painter.setPen(DevicePen(color, 1, painter.deviceTransform()));
    painter.setFont(WindowFont());
    const QFontMetrics metrics(painter.font());
    const TScaleLayout layout =
        LayoutScale(scale, area, horizontal, {metrics.height(), [&metrics](const QString& text) {
                                                  return metrics.horizontalAdvance(text);
                                              }});
    if (!layout.Axis.isNull()) {
        // The axis line is the frame's side, filled as the frame is.
        painter.fillRect(FrameLine(area, layout.Side, 1, painter.deviceTransform()), color);
    }
    for (const QLine& tick : layout.MinorTicks) painter.drawLine(tick);
    for (const QLine& tick : layout.MajorTicks) painter.drawLine(tick);
    for (const TScaleLabel& label : layout.Labels)
        painter.drawText(label.Box, Qt::AlignCenter | Qt::TextDontClip, label.Text);
    painter.restore();
}

void TPlotChart::PaintItems(QPainter& painter, const QRect& area) const {
    painter.save();
    painter.setClipRect(area);

    // Runs of lines with the same attributes are drawn as one polyline, so a
    // dash pattern continues across their joints. A list with many more
    // points than the area has columns is thinned to each column's span, so
    // painting costs in the order of the width, not of the list.
    const std::span<const TDisplayItem> items = model_.DisplayList().Items();
    const std::size_t columns = static_cast<std::size_t>(area.width());
    const bool thin = items.size() > kThinningPointsPerColumn * columns;
    TColumnSpanPolyline run(thin);
    // Room for the whole run, so building it never allocates per item.
    run.Reserve(thin ? 4 * columns + 8 : items.size() + 1);
    const TDisplayItem* runStyle = nullptr;
    auto flush = [&] {
        if (runStyle && run.Size() >= 2 && runStyle->Attributes.PenStyle != psClear) {
            painter.setPen(DevicePen(QColor::fromRgba(runStyle->Attributes.Color),
                                     runStyle->Attributes.LineWidth, painter.deviceTransform(),
                                     QtPenStyle(runStyle->Attributes.PenStyle)));
            painter.drawPolyline(run.Points());
        }
        run.Clear();
        runStyle = nullptr;
    };

    bool penKnown = false;
    QPoint pen;
    // The ranges of the layer the last item was on; lists rarely change layer.
    int rangesLayer = 0;
    TRange xRange;
    TRange yRange;
    bool rangesValid = false;
    for (const TDisplayItem& item : items) {
        const int layer = std::clamp(item.Layer, 1, kLayerCount);
        if (layer != rangesLayer) {
            const TLayerScales& scales = model_.Layer(layer);
            xRange = scales.X.Range;
            yRange = scales.Y.Range;
            rangesValid = xRange.IsValid() && yRange.IsValid();
            rangesLayer = layer;
        }
        if (!rangesValid || std::isnan(item.X) || std::isnan(item.Y)) {
            // No place for this point: the polyline breaks here.
            flush();
            penKnown = false;
            continue;
        }
        const QPoint point(MapToPixelX(item.X, xRange, area), MapToPixelY(item.Y, yRange, area));

        if (item.Kind == ikLine && penKnown) {
            const bool sameStyle = runStyle &&
                                   runStyle->Attributes.Color == item.Attributes.Color &&
                                   runStyle->Attributes.PenStyle == item.Attributes.PenStyle &&
                                   runStyle->Attributes.LineWidth == item.Attributes.LineWidth;
            if (!sameStyle) {
                flush();
                run.Add(pen);
                runStyle = &item;
            }
            run.Add(point);
        } else {
            // A pen move, or a line with nowhere to start from.
            flush();
        }
        pen = point;
        penKnown = true;
    }
    flush();
    painter.restore();
}
