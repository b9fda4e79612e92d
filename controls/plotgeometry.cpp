#include "plotgeometry.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

// Far enough outside any plot area to keep line directions visibly right,
// small enough to stay an int after adding the area's origin.
constexpr double kPixelLimit = 1 << 20;

int RoundToPixel(double offset) {
    return static_cast<int>(std::floor(std::clamp(offset, -kPixelLimit, kPixelLimit) + 0.5));
}

}  // namespace

QRect PlotArea(QSize chartSize, TMargins margins) {
    const int width = chartSize.width() - margins.Left - margins.Right;
    const int height = chartSize.height() - margins.Top - margins.Bottom;
    if (width <= 0 || height <= 0) return {};
    return QRect(margins.Left, margins.Top, width, height);
}

int MapToPixelX(double x, TRange range, const QRect& area) {
    const double fraction = (x - range.Low) / range.Span();
    return area.left() + RoundToPixel(fraction * (area.width() - 1));
}

int MapToPixelY(double y, TRange range, const QRect& area) {
    const double fraction = (range.High - y) / range.Span();
    return area.top() + RoundToPixel(fraction * (area.height() - 1));
}

}  // namespace controls
