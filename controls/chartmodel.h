#pragma once

#include <QRgb>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "controltypes.h"

// The chart's state as plain data: the display list, the 16 layers with their
// scales, and the drawing attributes that new items take. Nothing here paints;
// TPlotChart owns one TChartModel and only reads it in paintEvent.
namespace controls {

inline constexpr int kLayerCount = 16;

// A closed interval of data values. Valid when both ends are finite and
// Low < High.
struct TRange {
    double Low = 0.0;
    double High = 1.0;

    double Span() const { return High - Low; }
    bool IsValid() const;
    friend bool operator==(const TRange&, const TRange&) = default;
};

// One axis of a layer. Only visible scales are painted; an invisible scale
// still maps the items of its layer.
struct TScale {
    // RangeLow and RangeHigh of the chart's settings.
    TRange Range{0.0, 1.0};
    // A fitted range narrower than 0.99 * MinRange is not applied.
    double MinRange = 1e-10;
    bool Visible = false;
    TScaleLocation ScaleLocation = slBottom;
    // The labelled tick step is the largest 1-2-5 step that puts at least
    // MinTicks labelled ticks inside the range.
    int MinTicks = 3;
    // Unlabelled ticks between the labelled ones.
    bool ShortTicks = true;
    // Decimals of the tick labels; negative means "as many as the step
    // needs", with trailing zeros dropped.
    int DecPlaces = -2;
    QRgb ColorScale = qRgb(0, 0, 0);
    TLabelType LabelType = ftNum;
};

struct TLayerScales {
    TScale X;
    TScale Y;
};

enum TItemKind : quint8 { ikPenMove, ikLine };

// What a new item copies from the chart when it is added.
struct TDrawAttributes {
    QRgb Color = qRgb(0, 0, 0);
    TPenStyle PenStyle = psSolid;
    int LineWidth = 1;

    friend bool operator==(const TDrawAttributes&, const TDrawAttributes&) = default;
};

struct TDisplayItem {
    TItemKind Kind = ikPenMove;
    double X = 0.0;
    double Y = 0.0;
    int Layer = 1;  // 1 .. kLayerCount
    TDrawAttributes Attributes;

    friend bool operator==(const TDisplayItem&, const TDisplayItem&) = default;
};

// The ordered list of items the chart draws. Clear() gives the storage back,
// and the storage grows geometrically: n items are copied O(log n) times,
// which keeps lists of millions of points cheap.
class TDisplayList {
public:
    void Append(const TDisplayItem& item) { items_.push_back(item); }
    void Clear();

    std::size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const TDisplayItem& operator[](std::size_t index) const { return items_[index]; }
    std::span<const TDisplayItem> Items() const { return items_; }

private:
    std::vector<TDisplayItem> items_;
};

// The vertical range that fits the items of `layer`, or nothing when the
// fitted range is narrower than 0.99 * minRange (the range then stays as it
// was). Computed in long double; see the definition for the steps.
std::optional<TRange> FitVerticalRange(std::span<const TDisplayItem> items, int layer,
                                       double marginPercent, double minRange);

class TChartModel {
public:
    // Layer 1's scales are the visible ones (x along the bottom, y along the
    // left); layer 2's sit on the top and right edges and are hidden, like
    // those of every other layer.
    TChartModel();

    const TDisplayList& DisplayList() const { return list_; }
    void ClearDisplayList() { list_.Clear(); }
    void AddPenMove(double x, double y) { Add(ikPenMove, x, y); }
    void AddPenLine(double x, double y) { Add(ikLine, x, y); }

    // The layer new items go to: 1 .. kLayerCount, values outside are clamped.
    int CurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(int layer);

    TDrawAttributes& Attributes() { return attributes_; }
    const TDrawAttributes& Attributes() const { return attributes_; }

    static bool IsLayer(int layer) { return layer >= 1 && layer <= kLayerCount; }
    // Precondition: IsLayer(layer).
    const TLayerScales& Layer(int layer) const { return layers_[layer - 1]; }
    TLayerScales& Layer(int layer) { return layers_[layer - 1]; }

    // Applies FitVerticalRange() to the layer's vertical scale. Returns false,
    // changing nothing, for a layer outside 1 .. kLayerCount or when the
    // MinRange guard keeps the old range.
    bool FitVerticalRange(int layer, double marginPercent);

private:
    void Add(TItemKind kind, double x, double y);

    TDisplayList list_;
    std::array<TLayerScales, kLayerCount> layers_;
    TDrawAttributes attributes_;
    int currentLayer_ = 1;
};

}  // namespace controls
