#pragma once

#include <QRect>

// Where the viewer's controls sit in its 618 x 538 client area, as its stored
// layout places them. Every rectangle the picture comparisons look at comes
// from here.
namespace realwindow {

inline constexpr int kClientWidth = 618;
inline constexpr int kClientHeight = 538;
// The whole client area, for pictures that must agree everywhere.
inline constexpr QRect kClient{0, 0, kClientWidth, kClientHeight};

// The chart fills the client area below the 65-pixel panel.
inline constexpr QRect kChart{0, 65, kClientWidth, kClientHeight - 65};

// The two scroll bars, each with the focus ring along its edge when focused.
inline constexpr QRect kOrderBar{8, 32, 177, 20};
inline constexpr QRect kCoeffBar{256, 32, 169, 20};

// The numeric labels, frame included.
inline constexpr QRect kOrderLabel{192, 32, 49, 22};
inline constexpr QRect kCoeffLabel{432, 32, 49, 22};

inline constexpr QRect kExitButton{512, 8, 97, 49};

// Regions that two screenshots can be compared in, by the name the command
// line uses.
struct TNamedRegion {
    const char* Name;
    QRect Rect;
};
inline constexpr TNamedRegion kRegions[] = {
    {"client", kClient},          {"chart", kChart},
    {"order-bar", kOrderBar},     {"coeff-bar", kCoeffBar},
    {"order-label", kOrderLabel}, {"coeff-label", kCoeffLabel},
    {"exit", kExitButton},
};

}  // namespace realwindow
