#pragma once

#include "QTX_extended.h"

// An Extended as a long double, for a test's own arithmetic: tolerances,
// and the sums and products of checks that bound an error rather than
// reproduce the engine's bits. On x86-64 the two are one type and nothing
// changes; where long double is binary128 the value is exact, and that
// arithmetic is finer than Extended's, never coarser.
inline long double Wide(const Extended& value) { return static_cast<long double>(value); }

// The long double rounded to the nearest Extended: nothing to do on x86-64.
// Where long double is binary128, a long double that came from rounding
// something else (strtold of a decimal) is rounded twice; that differs from
// one rounding only right next to a halfway point.
inline Extended Narrowed(long double value) {
#ifdef QTX_EXTENDED_IS_LONG_DOUBLE
    return value;
#else
    return Extended::NearestTo(value);
#endif
}
