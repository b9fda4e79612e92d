#include "plotchart.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "colors.h"
#include "ticks.h"
#include "setter.h"
#include "windowfont.h"

using namespace controls;

namespace {

constexpr int kMajorTickLength = 5;
constexpr int kMinorTickLength = 3;
// Gap between the end of a labelled tick and its label.
constexpr int kLabelGap = 2;
constexpr QRgb kGridColor = qRgb(0xC0, 0xC0, 0xC0);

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

// A horizontal scale is drawn along the bottom unless it asks for the top;
// a vertical one along the left unless it asks for the right.
bool OnFarSide(const TScale& scale, bool horizontal) {
    return horizontal ? scale.ScaleLocation == slTop : scale.ScaleLocation == slRight;
}

}  // namespace

TPlotChart::TPlotChart(QWidget* parent) : QWidget(parent), windColor_(BtnFaceColor()) {}

// --- Display list ----------------------------------------------------------

void TPlotChart::ClearDisplayList() { model_.ClearDisplayList(); }
void TPlotChart::AddPenMove(double x, double y) { model_.AddPenMove(x, y); }
void TPlotChart::AddPenLine(double x, double y) { model_.AddPenLine(x, y); }

// --- Scales and fitting ----------------------------------------------------

void TPlotChart::FitVerticalRange(int layer, double marginPercent) {
    if (model_.FitVerticalRange(layer, marginPercent) && autoRedraw_) update();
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
void TPlotChart::SetClassDefault(int itemClass) {
    model_.Attributes().Class = static_cast<quint8>(std::clamp(itemClass, 0, 255));
}
void TPlotChart::SetLayer(int layer) { model_.SetCurrentLayer(layer); }

void TPlotChart::SetGridStyle(TGridStyle style) {
    if (StoreIfChanged(gridStyle_, style)) update();
}

void TPlotChart::SetScale1XRangeLow(double value) {
    if (StoreIfChanged(model_.Layer(1).X.RangeLow, value)) update();
}
void TPlotChart::SetScale1XRangeHigh(double value) {
    if (StoreIfChanged(model_.Layer(1).X.RangeHigh, value)) update();
}
void TPlotChart::SetScale1YRangeLow(double value) {
    if (StoreIfChanged(model_.Layer(1).Y.RangeLow, value)) update();
}
void TPlotChart::SetScale1YRangeHigh(double value) {
    if (StoreIfChanged(model_.Layer(1).Y.RangeHigh, value)) update();
}

QSize TPlotChart::sizeHint() const { return QSize(400, 300); }

QSize TPlotChart::minimumSizeHint() const {
    return QSize(margins_.Left + margins_.Right + 10, margins_.Top + margins_.Bottom + 10);
}

// --- Painting ----------------------------------------------------------------

void TPlotChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), windColor_);

    const QRect area = PlotArea();
    if (area.isEmpty()) return;
    painter.fillRect(area, chartColor_);
    PaintGrid(painter, area);

    // The frame lies on the ring of pixels just outside the plot area, so the
    // curve never hides it and it never hides the curve's extremes.
    painter.setPen(QPen(chartFrameColor_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(-1, -1, 0, 0));

    for (int layer = 1; layer <= kLayerCount; ++layer) {
        const TLayerScales& scales = model_.Layer(layer);
        if (scales.X.Visible) PaintScale(painter, scales.X, area, true);
        if (scales.Y.Visible) PaintScale(painter, scales.Y, area, false);
    }

    PaintItems(painter, area);
}

void TPlotChart::PaintGrid(QPainter& painter, const QRect& area) const {
    if (gridStyle_ == gsNone) return;
    painter.save();
    painter.setClipRect(area);
    painter.setPen(
        QPen(QColor::fromRgb(kGridColor), 1, gridStyle_ == gsDots ? Qt::DotLine : Qt::SolidLine));
    const TScale& x = model_.Layer(1).X;
    const TScale& y = model_.Layer(1).Y;
    if (x.Visible && x.Range().IsValid()) {
        for (const TTick& tick : ChooseTicks(x.Range(), x.MinTicks, x.DecPlaces).Major) {
            const int column = MapToPixelX(tick.Value, x.Range(), area);
            painter.drawLine(column, area.top(), column, area.bottom());
        }
    }
    if (y.Visible && y.Range().IsValid()) {
        for (const TTick& tick : ChooseTicks(y.Range(), y.MinTicks, y.DecPlaces).Major) {
            const int row = MapToPixelY(tick.Value, y.Range(), area);
            painter.drawLine(area.left(), row, area.right(), row);
        }
    }
    painter.restore();
}

void TPlotChart::PaintScale(QPainter& painter, const TScale& scale, const QRect& area,
                            bool horizontal) const {
    const TRange range = scale.Range();
    if (!range.IsValid()) return;
    const TTickSet ticks = ChooseTicks(range, scale.MinTicks, scale.DecPlaces);
    const bool farSide = OnFarSide(scale, horizontal);
    // The axis runs along the frame line of its side; ticks point outwards.
    const int axis = horizontal ? (farSide ? area.top() - 1 : area.bottom() + 1)
                                : (farSide ? area.right() + 1 : area.left() - 1);
    const int outwards = farSide ? (horizontal ? -1 : 1) : (horizontal ? 1 : -1);

    painter.save();
    const QColor color = QColor::fromRgba(scale.ColorScale);
    painter.setPen(QPen(color, 1));
    painter.setFont(WindowFont());
    const QFontMetrics metrics(painter.font());

    auto position = [&](double value) {
        return horizontal ? MapToPixelX(value, range, area) : MapToPixelY(value, range, area);
    };
    auto drawTick = [&](int at, int length) {
        const int end = axis + outwards * length;
        if (horizontal)
            painter.drawLine(at, axis, at, end);
        else
            painter.drawLine(axis, at, end, at);
    };

    if (horizontal)
        painter.drawLine(area.left() - 1, axis, area.right() + 1, axis);
    else
        painter.drawLine(axis, area.top() - 1, axis, area.bottom() + 1);

    if (scale.ShortTicks) {
        for (double value : ticks.Minor) drawTick(position(value), kMinorTickLength);
    }
    for (const TTick& tick : ticks.Major) {
        const int at = position(tick.Value);
        drawTick(at, kMajorTickLength);
        if (scale.LabelType == ftNoFigs) continue;

        const int labelWidth = metrics.horizontalAdvance(tick.Label);
        const int gap = kMajorTickLength + kLabelGap;
        QRect box;
        if (horizontal) {
            const int top = farSide ? axis - gap - metrics.height() : axis + gap;
            box = QRect(at - labelWidth / 2, top, labelWidth, metrics.height());
        } else {
            const int left = farSide ? axis + gap : axis - gap - labelWidth;
            box = QRect(left, at - metrics.height() / 2, labelWidth, metrics.height());
        }
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, tick.Label);
    }
    painter.restore();
}

void TPlotChart::PaintItems(QPainter& painter, const QRect& area) const {
    painter.save();
    painter.setClipRect(area);

    // Runs of lines with the same attributes are drawn as one polyline, so a
    // dash pattern continues across their joints.
    QPolygon run;
    const TDisplayItem* runStyle = nullptr;
    auto flush = [&] {
        if (runStyle && run.size() >= 2 && runStyle->PenStyle != psClear) {
            QPen pen(QColor::fromRgba(runStyle->Color), runStyle->LineWidth,
                     QtPenStyle(runStyle->PenStyle), Qt::SquareCap, Qt::BevelJoin);
            painter.setPen(pen);
            painter.drawPolyline(run);
        }
        run.clear();
        runStyle = nullptr;
    };

    bool penKnown = false;
    QPoint pen;
    for (const TDisplayItem& item : model_.DisplayList().Items()) {
        const TLayerScales& scales = model_.Layer(std::clamp(item.Layer, 1, kLayerCount));
        const TRange xRange = scales.X.Range();
        const TRange yRange = scales.Y.Range();
        if (!xRange.IsValid() || !yRange.IsValid() || std::isnan(item.X) || std::isnan(item.Y)) {
            // No place for this point: the polyline breaks here.
            flush();
            penKnown = false;
            continue;
        }
        const QPoint point(MapToPixelX(item.X, xRange, area), MapToPixelY(item.Y, yRange, area));

        if (item.Kind == ikLine && penKnown) {
            const bool sameStyle = runStyle && runStyle->Color == item.Color &&
                                   runStyle->PenStyle == item.PenStyle &&
                                   runStyle->LineWidth == item.LineWidth;
            if (!sameStyle) {
                flush();
                run << pen;
                runStyle = &item;
            }
            run << point;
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
