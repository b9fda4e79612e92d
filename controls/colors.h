#pragma once

#include <QColor>
#include <QRgb>

namespace controls {

// The classic Windows button-face colour (clBtnFace, #F0F0F0). It is a fixed
// constant rather than QPalette::Button so that the controls look the same
// under every Qt style and platform theme, including the offscreen platform
// the widget tests run on.
inline constexpr QRgb kBtnFace = qRgb(0xF0, 0xF0, 0xF0);

// Shading of a 3-D frame in the grey/white scheme (csBWG).
inline constexpr QRgb kBevelGrey = qRgb(0x80, 0x80, 0x80);
inline constexpr QRgb kBevelWhite = qRgb(0xFF, 0xFF, 0xFF);

inline QColor BtnFaceColor() { return QColor::fromRgb(kBtnFace); }

}  // namespace controls
