#pragma once

#include <QPoint>
#include <QPolygon>
#include <cstddef>

namespace controls {

// Builds the polyline the chart draws for one run of lines, from pixel points
// given in drawing order. With thinning, each stretch of consecutive points
// on one pixel column keeps only its first, lowest, highest and last point
// (lowest and highest in the order they came). Every segment inside such a
// stretch is vertical and lies within that span, and the segments between
// stretches are kept as they are, so a solid one-pixel pen covers the same
// pixels while the polyline has at most four points per column it crosses.
// Without thinning the points pass through unchanged.
class TColumnSpanPolyline {
public:
    explicit TColumnSpanPolyline(bool thin) : thin_(thin) {}

    void Reserve(std::size_t points) { points_.reserve(static_cast<qsizetype>(points)); }
    void Add(QPoint point);
    // The finished polyline; add no more points until Clear().
    const QPolygon& Points();
    std::size_t Size();
    void Clear();

private:
    void CloseStretch();
    void Append(QPoint point);

    bool thin_;
    QPolygon points_;
    bool finished_ = false;
    // Of the points added: how many, the last one, and whether the first or
    // the last segment has no length.
    std::size_t added_ = 0;
    QPoint previous_;
    bool startsStill_ = false;
    bool endsStill_ = false;
    // The stretch of points on one column not yet in points_.
    bool open_ = false;
    QPoint first_;
    QPoint low_;
    QPoint high_;
    QPoint last_;
    bool lowFirst_ = true;  // the lowest point came before the highest
};

}  // namespace controls
