#pragma once

#include <QColor>
#include <QWidget>
#include <cstddef>

#include "chartmodel.h"
#include "controltypes.h"
#include "plotgeometry.h"

class QPainter;

// A chart that draws a display list of pen moves and lines against 16 layers
// of scales. The list, the scales and the fitting live in a TChartModel;
// this widget forwards to it, asks for repaints and paints what it reads.
//
// Repainting: ClearDisplayList, AddPenMove and AddPenLine never repaint.
// FitVerticalRange, when AutoRedraw is set, repaints all that the new range
// changes: the plot area and that scale's ticks and labels, which leaves the
// chart as a repaint of the whole would.
// Redisplay repaints at once: the plot area with AutoRedraw, the whole chart
// without it. Setters of appearance settings store the value and call
// update().
//
// Designer forms: uic calls set<Property>() for every stored property, so each
// property's Set<Property>() also has a lower-case-initial alias below.
class TPlotChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(QColor ChartColor READ ChartColor WRITE SetChartColor)
    Q_PROPERTY(QColor ChartFrameColor READ ChartFrameColor WRITE SetChartFrameColor)
    Q_PROPERTY(QColor WindColor READ WindColor WRITE SetWindColor)
    Q_PROPERTY(QColor DataColor READ DataColor WRITE SetDataColor)
    Q_PROPERTY(controls::TPenStyle PenStyle READ PenStyle WRITE SetPenStyle)
    Q_PROPERTY(int LineWidth READ LineWidth WRITE SetLineWidth)
    Q_PROPERTY(controls::TGridStyle GridStyle READ GridStyle WRITE SetGridStyle)
    Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE SetAutoRedraw)
    Q_PROPERTY(int Layer READ Layer WRITE SetLayer)
    Q_PROPERTY(double Scale1XRangeLow READ Scale1XRangeLow WRITE SetScale1XRangeLow)
    Q_PROPERTY(double Scale1XRangeHigh READ Scale1XRangeHigh WRITE SetScale1XRangeHigh)
    Q_PROPERTY(double Scale1YRangeLow READ Scale1YRangeLow WRITE SetScale1YRangeLow)
    Q_PROPERTY(double Scale1YRangeHigh READ Scale1YRangeHigh WRITE SetScale1YRangeHigh)

public:
    explicit TPlotChart(QWidget* parent = nullptr);

    // --- Display list ---------------------------------------------------
    void ClearDisplayList();
    void AddPenMove(double x, double y);
    void AddPenLine(double x, double y);
    const controls::TDisplayList& DisplayList() const { return model_.DisplayList(); }

    // --- Scales and fitting ---------------------------------------------
    // Fits the vertical range of `layer` (1..16) to its items, widened by
    // marginPercent of their spread at each end; see controls::FitVerticalRange.
    void FitVerticalRange(int layer, double marginPercent);
    // Shows the display list under the current scales now.
    void Redisplay();

    const controls::TScale& Scale1X() const { return model_.Layer(1).X; }
    const controls::TScale& Scale1Y() const { return model_.Layer(1).Y; }
    const controls::TScale& Scale2X() const { return model_.Layer(2).X; }
    const controls::TScale& Scale2Y() const { return model_.Layer(2).Y; }
    // Precondition for the getters: 1 <= layer <= 16. The setters ignore
    // other layers.
    const controls::TScale& ScaleX(int layer) const { return model_.Layer(layer).X; }
    const controls::TScale& ScaleY(int layer) const { return model_.Layer(layer).Y; }
    void SetScaleX(int layer, const controls::TScale& scale);
    void SetScaleY(int layer, const controls::TScale& scale);

    const controls::TChartModel& Model() const { return model_; }

    // The area the items are drawn in (the chart less its margins).
    QRect PlotArea() const;

    // --- Properties ------------------------------------------------------
    int MarginLeft() const { return margins_.Left; }
    int MarginRight() const { return margins_.Right; }
    int MarginTop() const { return margins_.Top; }
    int MarginBottom() const { return margins_.Bottom; }
    void SetMarginLeft(int pixels);
    void SetMarginRight(int pixels);
    void SetMarginTop(int pixels);
    void SetMarginBottom(int pixels);

    QColor ChartColor() const { return chartColor_; }
    QColor ChartFrameColor() const { return chartFrameColor_; }
    QColor WindColor() const { return windColor_; }
    void SetChartColor(const QColor& color);
    void SetChartFrameColor(const QColor& color);
    void SetWindColor(const QColor& color);

    // Attributes of items added from now on; they repaint nothing.
    QColor DataColor() const;
    controls::TPenStyle PenStyle() const { return model_.Attributes().PenStyle; }
    int LineWidth() const { return model_.Attributes().LineWidth; }
    int Layer() const { return model_.CurrentLayer(); }
    void SetDataColor(const QColor& color);
    void SetPenStyle(controls::TPenStyle style);
    void SetLineWidth(int pixels);  // at least 1
    void SetLayer(int layer);       // 1 .. 16, clamped

    controls::TGridStyle GridStyle() const { return gridStyle_; }
    void SetGridStyle(controls::TGridStyle style);
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }

    double Scale1XRangeLow() const { return Scale1X().Range.Low; }
    double Scale1XRangeHigh() const { return Scale1X().Range.High; }
    double Scale1YRangeLow() const { return Scale1Y().Range.Low; }
    double Scale1YRangeHigh() const { return Scale1Y().Range.High; }
    void SetScale1XRangeLow(double value);
    void SetScale1XRangeHigh(double value);
    void SetScale1YRangeLow(double value);
    void SetScale1YRangeHigh(double value);

    // uic-generated setters (see the class comment).
    void setMarginLeft(int v) { SetMarginLeft(v); }
    void setMarginRight(int v) { SetMarginRight(v); }
    void setMarginTop(int v) { SetMarginTop(v); }
    void setMarginBottom(int v) { SetMarginBottom(v); }
    void setChartColor(const QColor& c) { SetChartColor(c); }
    void setChartFrameColor(const QColor& c) { SetChartFrameColor(c); }
    void setWindColor(const QColor& c) { SetWindColor(c); }
    void setDataColor(const QColor& c) { SetDataColor(c); }
    void setPenStyle(controls::TPenStyle s) { SetPenStyle(s); }
    void setLineWidth(int v) { SetLineWidth(v); }
    void setGridStyle(controls::TGridStyle s) { SetGridStyle(s); }
    void setAutoRedraw(bool on) { SetAutoRedraw(on); }
    void setLayer(int v) { SetLayer(v); }
    void setScale1XRangeLow(double v) { SetScale1XRangeLow(v); }
    void setScale1XRangeHigh(double v) { SetScale1XRangeHigh(v); }
    void setScale1YRangeLow(double v) { SetScale1YRangeLow(v); }
    void setScale1YRangeHigh(double v) { SetScale1YRangeHigh(v); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintScale(QPainter& painter, const controls::TScale& scale, const QRect& area,
                    bool horizontal) const;
    void PaintGrid(QPainter& painter, const QRect& area) const;
    void PaintItems(QPainter& painter, const QRect& area) const;

    controls::TChartModel model_;
    controls::TMargins margins_;
    QColor chartColor_ = Qt::white;
    QColor chartFrameColor_ = Qt::black;
    QColor windColor_;
    controls::TGridStyle gridStyle_ = controls::gsNone;
    bool autoRedraw_ = true;
};
