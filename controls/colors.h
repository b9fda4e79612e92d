#pragma once

#include <QColor>
#include <QRgb>

namespace controls {

// The classic Windows button-face colour (clBtnFace, #F0F0F0). It is a fixed
// constant rather than QPalette::Button so that the controls look the same
// under every Qt style and platform theme, including the offscreen platform
// the widget tests run on.
inline constexpr QRgb kBtnFace = qRgb(0xF0, 0xF0, 0xF0);

// Shading of a 3-D frame in the grey/white scheme (csBWG), two pixels deep.
// White alone vanishes on the button face, so the light side pairs it with
// a grey outer line: the field then reads as a box on every side.
inline constexpr QRgb kBevelGrey = qRgb(0x80, 0x80, 0x80);       // shadow, outer
inline constexpr QRgb kBevelDarkGrey = qRgb(0x40, 0x40, 0x40);   // shadow, inner
inline constexpr QRgb kBevelLightGrey = qRgb(0xB4, 0xB4, 0xB4);  // light, outer
inline constexpr QRgb kBevelWhite = qRgb(0xFF, 0xFF, 0xFF);      // light, inner

inline QColor BtnFaceColor() { return QColor::fromRgb(kBtnFace); }

}  // namespace controls
