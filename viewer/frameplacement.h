#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window's frame opens, in the screen's own pixels. The designed
// position is kept whatever the scale; only a window that would not fit on
// the screen's available area from there moves, left and up, just far
// enough to fit, and never past the area's top-left corner.
QPoint FramePlacement(QPoint designed, QSize frame, const QRect& available);
