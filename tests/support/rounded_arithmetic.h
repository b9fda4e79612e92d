#pragma once

// A product, a sum or a negation rounded to Extended, to nearest, as the
// engine rounds them: for the tests' expected values that must have the
// engine's bits. On x86-64 the x87 unit's long double operators; elsewhere
// the portable integer code (QTX_portable_arithmetic.h), which the lockstep
// tests hold to the x87 unit's bits.

#include "QTX_extended.h"
#ifndef QTX_EXTENDED_IS_LONG_DOUBLE
#include "QTX_portable_arithmetic.h"
#endif

#ifdef QTX_EXTENDED_IS_LONG_DOUBLE

inline Extended Plus(Extended a, Extended b) { return a + b; }
inline Extended Times(Extended a, Extended b) { return a * b; }
inline Extended Negated(Extended a) { return -a; }

#else

namespace rounded_arithmetic_detail {
inline Extended Stored(QTX::PortableExtended x) {
    Extended slot;
    QTX::StoreExtended(&slot, x);
    return slot;
}
}  // namespace rounded_arithmetic_detail

inline Extended Plus(const Extended& a, const Extended& b) {
    return rounded_arithmetic_detail::Stored(
        QTX::Add(QTX::LoadExtended(&a), QTX::LoadExtended(&b)));
}
inline Extended Times(const Extended& a, const Extended& b) {
    return rounded_arithmetic_detail::Stored(
        QTX::Multiply(QTX::LoadExtended(&a), QTX::LoadExtended(&b)));
}
inline Extended Negated(const Extended& a) {
    return rounded_arithmetic_detail::Stored(QTX::Negate(QTX::LoadExtended(&a)));
}

#endif
