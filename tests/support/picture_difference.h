#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Where two pictures differ inside `region`, which both must cover: how
// many pixels, and the first of them, row by row from the top left. No
// gtest here, so the real-window checker uses it too.
struct TPictureDifference {
    int Count = 0;
    QPoint First;
};

inline TPictureDifference PictureDifference(const QImage& a, const QImage& b, const QRect& region) {
    TPictureDifference difference;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            if (difference.Count++ == 0) difference.First = QPoint(x, y);
        }
    }
    return difference;
}
