#pragma once

#include <QFont>

// The font the window and its controls are designed around: "MS Sans Serif"
// with a character height of 13 pixels. That bitmap font does not exist on
// Linux, so the family list falls back to Liberation Sans (metric-compatible
// with Arial, whose widths are close to MS Sans Serif) and then to DejaVu Sans,
// which Debian always installs (fonts-dejavu-core). The size is given in
// pixels, not points, so the result does not depend on the screen's DPI.
QFont WindowFont();

// The same font in bold, for captions.
QFont WindowFontBold();
