#pragma once

// The x87 unit's own multiply, add, subtract, `sum += a * b` and
// conversions on raw 80-bit values, each one instruction sequence in inline
// assembly so that no compiler folds or reorders them. Call them under
// QTX::ExactArithmetic. x86-64 only; the portable arithmetic is checked
// against these, operation by operation.

#if defined(__x86_64__)

#include <cstdint>
#include <cstring>

#include "QTX_portable_arithmetic.h"

namespace x87 {

struct alignas(16) Slot {
    unsigned char bytes[16];
};

inline Slot ToSlot(QTX::PortableExtended x) {
    Slot s;
    QTX::StoreExtended(s.bytes, x);
    return s;
}

inline QTX::PortableExtended FromSlot(const Slot& s) { return QTX::LoadExtended(s.bytes); }

inline QTX::PortableExtended Multiply(QTX::PortableExtended a, QTX::PortableExtended b) {
    const Slot sa = ToSlot(a), sb = ToSlot(b);
    Slot r;
    asm volatile("fldt %1\n\tfldt %2\n\tfmulp\n\tfstpt %0"
                 : "=m"(r)
                 : "m"(sa), "m"(sb)
                 : "st", "st(1)");
    return FromSlot(r);
}

inline QTX::PortableExtended Add(QTX::PortableExtended a, QTX::PortableExtended b) {
    const Slot sa = ToSlot(a), sb = ToSlot(b);
    Slot r;
    asm volatile("fldt %1\n\tfldt %2\n\tfaddp\n\tfstpt %0"
                 : "=m"(r)
                 : "m"(sa), "m"(sb)
                 : "st", "st(1)");
    return FromSlot(r);
}

// a - b: st(0) = a, st(1) = b, st(0) -= st(1) (this form reads the same in
// AT&T and Intel syntax).
inline QTX::PortableExtended Subtract(QTX::PortableExtended a, QTX::PortableExtended b) {
    const Slot sa = ToSlot(a), sb = ToSlot(b);
    Slot r;
    asm volatile("fldt %2\n\tfldt %1\n\tfsub %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)"
                 : "=m"(r)
                 : "m"(sa), "m"(sb)
                 : "st", "st(1)");
    return FromSlot(r);
}

// The product stays in a register, rounded to Extended, and is added to
// sum: the engine's `sum += a * b`.
inline QTX::PortableExtended MultiplyAdd(QTX::PortableExtended sum, QTX::PortableExtended a,
                                         QTX::PortableExtended b) {
    const Slot ss = ToSlot(sum), sa = ToSlot(a), sb = ToSlot(b);
    Slot r;
    asm volatile("fldt %1\n\tfldt %2\n\tfldt %3\n\tfmulp\n\tfaddp\n\tfstpt %0"
                 : "=m"(r)
                 : "m"(ss), "m"(sa), "m"(sb)
                 : "st", "st(1)", "st(2)");
    return FromSlot(r);
}

inline QTX::PortableExtended FromDouble(double d) {
    Slot r;
    asm volatile("fldl %1\n\tfstpt %0" : "=m"(r) : "m"(d) : "st");
    return FromSlot(r);
}

inline double ToDouble(QTX::PortableExtended x) {
    const Slot s = ToSlot(x);
    double d;
    asm volatile("fldt %1\n\tfstpl %0" : "=m"(d) : "m"(s) : "st");
    return d;
}

inline QTX::PortableExtended Negate(QTX::PortableExtended x) {
    const Slot s = ToSlot(x);
    Slot r;
    asm volatile("fldt %1\n\tfchs\n\tfstpt %0" : "=m"(r) : "m"(s) : "st");
    return FromSlot(r);
}

}  // namespace x87

#endif
