#pragma once

#include <QRect>

// Where the viewer's controls sit in its 618 x 538 client area, as its stored
// layout places them. Every rectangle the picture checks look at comes from
// here.
namespace realwindow {

inline constexpr int kClientWidth = 618;
inline constexpr int kClientHeight = 538;

// The chart fills the client area below the 65-pixel panel.
inline constexpr QRect kChart{0, 65, kClientWidth, kClientHeight - 65};

// The chart less its margins (left 50, right 20, top 20, bottom 40).
inline constexpr QRect kPlotArea{kChart.left() + 50, kChart.top() + 20, kChart.width() - 50 - 20,
                                 kChart.height() - 20 - 40};

// The value fields of the numeric labels: the control less its 1-pixel left
// space, 40 pixels wide, the full 22-pixel height.
inline constexpr QRect kOrderField{192 + 1, 32, 40, 22};
inline constexpr QRect kCoeffField{432 + 1, 32, 40, 22};

inline constexpr QRect kExitButton{512, 8, 97, 49};

// Regions that two screenshots can be compared in, by the name the command
// line uses.
struct TNamedRegion {
    const char* Name;
    QRect Rect;
};
inline constexpr TNamedRegion kRegions[] = {
    {"chart", kChart},
    {"order-label", kOrderField},
    {"coeff-label", kCoeffField},
};

}  // namespace realwindow
