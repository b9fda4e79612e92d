/*
 * Collects the chart's drawing items and fits a layer's vertical scale to them. Added items copy
 * the current layer and attributes, so later changes to either leave earlier items alone. Fitting
 * only reads the list, and writes a new range only when the guard against narrow ranges lets it
 * through.
 */
#include "chartmodel.h"

#include <algorithm>
#include <cmath>

namespace controls {

bool TRange::IsValid() const { return std::isfinite(Low) && std::isfinite(High) && Low < High; }

void TDisplayList::Clear() {
    // clear() alone would keep the storage; swapping with an empty vector
    // hands it back.
    std::vector<TDisplayItem>().swap(items_);
}

std::optional<TRange> FitVerticalRange(std::span<const TDisplayItem> items, int layer,
                                       double marginPercent, double minRange) {
    // Items whose y is NaN take no part: they would make every comparison
    // false and leave the result depending on the order of the list.
    bool found = false;
    long double low = 0.0L;
    long double high = 0.0L;
    for (const TDisplayItem& item : items) {
        if (item.Layer != layer || std::isnan(item.Y)) continue;
        const long double y = item.Y;
        if (!found) {
            low = high = y;
            found = true;
        } else {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }

    // The margin is a share of the span, added at each end: values 0 to 10 with 10 percent give -1
    // to 11.
    const long double margin = (high - low) * static_cast<long double>(marginPercent) / 100.0L;
    low -= margin;
    high += margin;
    // Equal ends would make an invalid range. Values all at 5 give 4 to 6, and a layer with no
    // items gives -1 to 1.
    if (low == high) {
        low -= 1.0L;
        high += 1.0L;
    }
    // With a minRange of 3, a flat range widened to a span of 2 is below 2.97 and is refused.
    if (high - low < 0.99L * static_cast<long double>(minRange)) return std::nullopt;
    return TRange{static_cast<double>(low), static_cast<double>(high)};
}

TChartModel::TChartModel() {
    for (TLayerScales& layer : layers_) {
        layer.X.ScaleLocation = slBottom;
        layer.Y.ScaleLocation = slLeft;
    }
    layers_[0].X.Visible = true;
    layers_[0].Y.Visible = true;
    layers_[1].X.ScaleLocation = slTop;
    layers_[1].Y.ScaleLocation = slRight;
}

void TChartModel::SetCurrentLayer(int layer) { currentLayer_ = std::clamp(layer, 1, kLayerCount); }

bool TChartModel::FitVerticalRange(int layer, double marginPercent) {
    if (!IsLayer(layer)) return false;
    TScale& scale = Layer(layer).Y;
    // The qualifier is needed: inside the member, the plain name finds the member itself.
    const std::optional<TRange> range =
        controls::FitVerticalRange(list_.Items(), layer, marginPercent, scale.MinRange);
    if (!range) return false;
    scale.Range = *range;
    return true;
}

void TChartModel::Add(TItemKind kind, double x, double y) {
    list_.Append(TDisplayItem{
        .Kind = kind, .X = x, .Y = y, .Layer = currentLayer_, .Attributes = attributes_});
}

}  // namespace controls
