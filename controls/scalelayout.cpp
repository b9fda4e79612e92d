#include "scalelayout.h"

#include <algorithm>

#include "plotgeometry.h"
#include "ticks.h"

namespace controls {

namespace {

// The axis of a scale: the row (horizontal scale) or column it runs on, and
// the direction, +1 or -1, in which its ticks and labels lie.
struct TAxisFrame {
    int Line;
    int Outwards;
};

// A horizontal scale is drawn along the bottom unless it asks for the top;
// a vertical one along the left unless it asks for the right.
bool OnFarSide(const TScale& scale, bool horizontal) {
    return horizontal ? scale.ScaleLocation == slTop : scale.ScaleLocation == slRight;
}

TAxisFrame AxisFrame(const TScale& scale, const QRect& area, bool horizontal) {
    const bool farSide = OnFarSide(scale, horizontal);
    if (horizontal)
        return farSide ? TAxisFrame{area.top() - 1, -1} : TAxisFrame{area.bottom() + 1, 1};
    return farSide ? TAxisFrame{area.right() + 1, 1} : TAxisFrame{area.left() - 1, -1};
}

// The first row or column of a label `labelDepth` pixels deep across the
// axis: beyond the tick and the gap, on the axis's outer side.
int LabelStart(TAxisFrame frame, int labelDepth) {
    const int gap = kMajorTickLength + kLabelGap;
    return frame.Outwards > 0 ? frame.Line + gap : frame.Line - gap - labelDepth;
}

}  // namespace

TScaleLayout LayoutScale(const TScale& scale, const QRect& area, bool horizontal,
                         const TLabelMetrics& metrics) {
    const TRange range = scale.Range;
    if (!range.IsValid()) return {};
    const TTickSet ticks = ChooseTicks(range, scale.MinTicks, scale.DecPlaces);
    const TAxisFrame frame = AxisFrame(scale, area, horizontal);

    auto position = [&](double value) {
        return horizontal ? MapToPixelX(value, range, area) : MapToPixelY(value, range, area);
    };
    auto tick = [&](int at, int length) {
        const int end = frame.Line + frame.Outwards * length;
        return horizontal ? QLine(at, frame.Line, at, end) : QLine(frame.Line, at, end, at);
    };

    TScaleLayout layout;
    const bool farSide = OnFarSide(scale, horizontal);
    layout.Side = horizontal ? (farSide ? fsdTop : fsdBottom) : (farSide ? fsdRight : fsdLeft);
    layout.Axis = horizontal ? QLine(area.left() - 1, frame.Line, area.right() + 1, frame.Line)
                             : QLine(frame.Line, area.top() - 1, frame.Line, area.bottom() + 1);
    if (scale.ShortTicks) {
        for (double value : ticks.Minor)
            layout.MinorTicks.push_back(tick(position(value), kMinorTickLength));
    }
    for (const TTick& major : ticks.Major) {
        const int at = position(major.Value);
        layout.MajorTicks.push_back(tick(at, kMajorTickLength));
        if (scale.LabelType == ftNoFigs) continue;
        const int width = metrics.Width(major.Label);
        // Across the axis a label takes the font's height (horizontal scale)
        // or its own width; along it, it is centred on its tick.
        const QRect box =
            horizontal
                ? QRect(at - width / 2, LabelStart(frame, metrics.Height), width, metrics.Height)
                : QRect(LabelStart(frame, width), at - metrics.Height / 2, width, metrics.Height);
        layout.Labels.push_back({box, major.Label});
    }
    return layout;
}

QRegion ScaleExtent(const TScale& scale, const QRect& area, bool horizontal, QSize chart,
                    int labelHeight, bool withAxisLine) {
    const TAxisFrame frame = AxisFrame(scale, area, horizontal);
    const int tickEnd = frame.Line + frame.Outwards * kMajorTickLength;
    const int gap = kMajorTickLength + kLabelGap;
    QRegion extent;
    if (horizontal) {
        if (withAxisLine) extent += QRect(area.left() - 1, frame.Line, area.width() + 2, 1);
        extent +=
            QRect(area.left(), std::min(frame.Line, tickEnd), area.width(), kMajorTickLength + 1);
        if (scale.LabelType != ftNoFigs)
            extent += QRect(0, LabelStart(frame, labelHeight), chart.width(), labelHeight);
    } else {
        if (withAxisLine) extent += QRect(frame.Line, area.top() - 1, 1, area.height() + 2);
        extent +=
            QRect(std::min(frame.Line, tickEnd), area.top(), kMajorTickLength + 1, area.height());
        if (scale.LabelType != ftNoFigs) {
            // Labels of any width, centred on rows of the area, and the
            // pixel their glyphs may overhang on the axis's side.
            const int rows = area.height() - 1 + labelHeight;
            const int top = area.top() - labelHeight / 2;
            if (frame.Outwards > 0)
                extent +=
                    QRect(frame.Line + gap - 1, top, chart.width() - (frame.Line + gap - 1), rows);
            else
                extent += QRect(0, top, frame.Line - gap + 1, rows);
        }
    }
    return extent;
}

}  // namespace controls
