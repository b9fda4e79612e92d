#include "frameplacement.h"

#include <algorithm>

namespace {

// One axis: from `start`, back by the overhang past `end`, but not past
// `first` (and never forwards, when start already lies before it).
int PlaceAlong(int start, int length, int first, int end) {
    if (start + length <= end) return start;
    return std::max(end - length, std::min(start, first));
}

}  // namespace

QPoint FramePlacement(QPoint designed, QSize frame, const QRect& available) {
    return QPoint(PlaceAlong(designed.x(), frame.width(), available.left(),
                             available.left() + available.width()),
                  PlaceAlong(designed.y(), frame.height(), available.top(),
                             available.top() + available.height()));
}
