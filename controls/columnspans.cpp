#include "columnspans.h"

namespace controls {

void TColumnSpanPolyline::Add(QPoint point) {
    if (added_ == 1) startsStill_ = point == previous_;
    endsStill_ = added_ > 0 && point == previous_;
    previous_ = point;
    ++added_;
    if (!thin_) {
        points_ << point;
        return;
    }
    if (open_ && point.x() == first_.x()) {
        // Rows grow downwards: the lowest value is the greatest row.
        if (point.y() > low_.y()) {
            low_ = point;
            lowFirst_ = false;
        }
        if (point.y() < high_.y()) {
            high_ = point;
            lowFirst_ = true;
        }
        last_ = point;
        return;
    }
    CloseStretch();
    open_ = true;
    first_ = low_ = high_ = last_ = point;
    lowFirst_ = true;
}

void TColumnSpanPolyline::CloseStretch() {
    if (!open_) return;
    open_ = false;
    Append(first_);
    Append(lowFirst_ ? low_ : high_);
    Append(lowFirst_ ? high_ : low_);
    Append(last_);
}

void TColumnSpanPolyline::Append(QPoint point) {
    // A repeated point adds no segment.
    if (points_.isEmpty() || points_.last() != point) points_ << point;
}

const QPolygon& TColumnSpanPolyline::Points() {
    if (finished_ || !thin_) return points_;
    finished_ = true;
    CloseStretch();
    // Qt's one-pixel stroker leaves out the end pixel of a polyline whose
    // first or last segment has no length; the thinned polyline keeps those
    // segments so that it covers the same pixels.
    if (startsStill_ && (points_.size() < 2 || points_[0] != points_[1]))
        points_.insert(0, points_[0]);
    if (endsStill_ && points_[points_.size() - 2] != points_.last()) points_ << points_.last();
    return points_;
}

std::size_t TColumnSpanPolyline::Size() { return static_cast<std::size_t>(Points().size()); }

void TColumnSpanPolyline::Clear() {
    points_.clear();
    open_ = false;
    finished_ = false;
    added_ = 0;
    startsStill_ = endsStill_ = false;
}

}  // namespace controls
