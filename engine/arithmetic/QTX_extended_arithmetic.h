#pragma once

// The few operations the engine does on Extended values, in one place: on
// the x87 unit, or (QTX_ARITHMETIC=portable, which defines
// QTX_PORTABLE_ARITHMETIC) with the integer code of
// QTX_portable_arithmetic.h, which gives the x87's bits on any CPU. In the
// portable build an Extended is storage only, its value bytes read and
// written through LoadExtended/StoreExtended, so no long double arithmetic,
// and no conversion, is ever compiled.
//
// Code that computes loads its operands as ExtendedValue, keeps its sums so
// and stores the results; on the x87 each of these is what it was written
// as before, a plain long double expression.

#include "QTX_exact_arithmetic.h"
#include "QTX_extended.h"
#ifdef QTX_PORTABLE_ARITHMETIC
#include "QTX_portable_arithmetic.h"
#endif

namespace QTX {

#ifdef QTX_PORTABLE_ARITHMETIC

using ExtendedValue = PortableExtended;

inline ExtendedValue LoadValue(const Extended& slot) { return LoadExtended(&slot); }
inline void StoreValue(Extended& slot, ExtendedValue value) { StoreExtended(&slot, value); }
inline ExtendedValue ZeroValue() { return {}; }
// sum += a * b, the product rounded first.
[[gnu::always_inline]] inline void AddProduct(ExtendedValue& sum, ExtendedValue a,
                                              ExtendedValue b) {
    sum = MultiplyAdd(sum, a, b);
}
// -x in the slot `to`: the sign flipped, exact.
inline void StoreNegated(Extended& to, const Extended& x) { StoreValue(to, Negate(LoadValue(x))); }
// a + b, a - b and a * b, each rounded once.
inline ExtendedValue Sum(ExtendedValue a, ExtendedValue b) { return Add(a, b); }
inline ExtendedValue Difference(ExtendedValue a, ExtendedValue b) { return Subtract(a, b); }
inline ExtendedValue Product(ExtendedValue a, ExtendedValue b) { return Multiply(a, b); }
// d, exactly.
inline ExtendedValue ValueOf(double d) { return FromDouble(d); }
// d, exactly.
inline void StoreFromDouble(Extended& slot, double d) { StoreValue(slot, FromDouble(d)); }
// The value rounded to the nearest double, ties to even.
inline double RoundedToDouble(const Extended& slot) { return ToDouble(LoadValue(slot)); }

#else

using ExtendedValue = Extended;

inline ExtendedValue LoadValue(const Extended& slot) { return slot; }
inline void StoreValue(Extended& slot, ExtendedValue value) { slot = value; }
inline ExtendedValue ZeroValue() { return 0.0L; }
inline void AddProduct(ExtendedValue& sum, ExtendedValue a, ExtendedValue b) { sum += a * b; }
// Negation flips the sign bit and is exact under any x87 control word,
// where a product with -1 would round.
inline void StoreNegated(Extended& to, const Extended& x) { to = -x; }
inline ExtendedValue Sum(ExtendedValue a, ExtendedValue b) { return a + b; }
inline ExtendedValue Difference(ExtendedValue a, ExtendedValue b) { return a - b; }
inline ExtendedValue Product(ExtendedValue a, ExtendedValue b) { return a * b; }
inline ExtendedValue ValueOf(double d) { return d; }
inline void StoreFromDouble(Extended& slot, double d) { slot = d; }
inline double RoundedToDouble(const Extended& slot) {
    // The x87 store rounds by the control word: to nearest whatever the caller set.
    const ExactArithmetic exact;
    double narrowed;
    asm("fldt %1\n\tfstpl %0" : "=m"(narrowed) : "m"(slot) : "st");
    return narrowed;
}

#endif

}  // namespace QTX
