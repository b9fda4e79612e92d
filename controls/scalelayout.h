#pragma once

#include <QLine>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "chartmodel.h"
#include "devicegrid.h"

// Where a scale of the chart draws, as pure functions of sizes, the scale
// and the text metrics: the painting draws what LayoutScale() gives, and the
// repaint after a fit covers ScaleExtent(), so the two cannot disagree.
namespace controls {

inline constexpr int kMajorTickLength = 5;
inline constexpr int kMinorTickLength = 3;
// Gap between the end of a labelled tick and its label.
inline constexpr int kLabelGap = 2;

// The font's line height and each label's width, in pixels.
struct TLabelMetrics {
    int Height = 0;
    std::function<int(const QString&)> Width;
};

struct TScaleLabel {
    QRect Box;  // the text is centred in it and may overhang it by a pixel
    QString Text;
    friend bool operator==(const TScaleLabel&, const TScaleLabel&) = default;
};

// One scale drawn for its current range, in chart pixels. The axis runs
// along the frame line of its side (the ring just outside `area`) and the
// ticks point outwards from it; labels sit beyond the labelled ticks.
struct TScaleLayout {
    QLine Axis;
    TFrameSide Side = fsdBottom;  // the frame's side the axis runs along
    std::vector<QLine> MajorTicks;
    std::vector<QLine> MinorTicks;    // only with ShortTicks
    std::vector<TScaleLabel> Labels;  // none with LabelType ftNoFigs
};

// The layout of `scale` drawn along the bottom or top edge of `area`
// (horizontal) or its left or right edge, as ScaleLocation asks. An invalid
// range draws nothing, not even the axis.
TScaleLayout LayoutScale(const TScale& scale, const QRect& area, bool horizontal,
                         const TLabelMetrics& metrics);

// Every pixel that LayoutScale() can give a part of, whatever the range and
// the labels' widths, in a chart of `chart` size: the tick band along the
// area's length, the labels' band (cut at the chart's edges) and, with
// `withAxisLine`, the axis line. The parts a new range moves are those
// without the axis line, which only a range turning invalid takes away.
QRegion ScaleExtent(const TScale& scale, const QRect& area, bool horizontal, QSize chart,
                    int labelHeight, bool withAxisLine);

}  // namespace controls
