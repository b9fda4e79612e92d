#pragma once

#include <QObject>

// Enumerations shared by the chart, its model and the numeric label. They live
// in a Q_NAMESPACE so that Q_PROPERTYs of both widgets can use them and a
// Designer form can store them by name (e.g. "controls::gsNone").
namespace controls {
Q_NAMESPACE

// Pen style of a display item.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
Q_ENUM_NS(TPenStyle)

// Grid drawn at the labelled ticks of the visible scales.
enum TGridStyle { gsNone, gsDots, gsLines };
Q_ENUM_NS(TGridStyle)

// Which edge of the plot area a scale is drawn along.
enum TScaleLocation { slLeft, slRight, slBottom, slTop };
Q_ENUM_NS(TScaleLocation)

// Tick labels of a scale: numbers, or ticks without labels.
enum TLabelType { ftNum, ftNoFigs };
Q_ENUM_NS(TLabelType)

// How a numeric label turns its value into text.
//   dtInt   rounded to the nearest integer, halves away from zero
//   dtFixP  fixed point with Precision decimals
//   dtExp   exponential notation with Precision decimals
enum TDisplayType { dtInt, dtFixP, dtExp };
Q_ENUM_NS(TDisplayType)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Frame around a numeric label's value field.
enum TFrameStyle { fsNone, fsSimple, fsLowered, fsRaised };
Q_ENUM_NS(TFrameStyle)

// Shading of a 3-D frame: fixed grey and white, or the palette's dark and light.
enum TColorScheme { csBWG, csSystem };
Q_ENUM_NS(TColorScheme)

}  // namespace controls
