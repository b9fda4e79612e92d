#pragma once

#include <QString>

// Rules for decimal text that the numeric label and the tick labels share.
namespace controls {

// 17 significant digits tell every double apart; decimals beyond that only
// spell out the binary rounding, so no text asks for more.
inline constexpr int kMaxDecimals = 17;

// True when the digits of a number text, before any exponent, are all
// zero: "0", "-0.00", "0e+00".
bool ShowsZero(const QString& text);

// A text that shows zero reads without a minus sign: "-0.00" -> "0.00".
QString WithoutMinusOnZero(QString text);

// `value` with `decimals` fixed decimals (clamped to 0 .. kMaxDecimals),
// rounded to nearest, and without a minus sign when it shows zero.
QString FixedDecimals(double value, int decimals);

}  // namespace controls
