#pragma once

#include <QString>

#include "controltypes.h"

namespace controls {

// The text a numeric label shows for `value`, before the overflow check.
// dtInt rounds halves away from zero (llround), so 2.5 -> "3", -2.5 -> "-3";
// a minus sign appears only when the shown number is below zero, so -0.4 ->
// "0". dtFixP and dtExp use `precision` decimals. With `comma` the decimal
// point is shown as a comma; with `forcePlusSign` numbers above zero get a
// "+". A value that is not finite, or that dtInt cannot hold in 64 bits,
// gives an empty string, which the label shows as its overflow indicator.
QString FormatNumLabelValue(double value, TDisplayType type, int precision, bool comma,
                            bool forcePlusSign);

// A text fits when it is no wider than the field less 6 pixels of frame and
// padding.
inline constexpr int kNumLabelFieldPadding = 6;
inline bool FitsNumLabelField(int textWidth, int labelWidth) {
    return textWidth <= labelWidth - kNumLabelFieldPadding;
}

}  // namespace controls
