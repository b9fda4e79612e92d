#pragma once

// Exact text of an Extended value, the same on every CPU: what glibc's
// printf prints for a long double on x86-64.

#include <string>

#include "QTX_extended.h"

namespace QTX {

// "%La": a C99 hex float whose first digit holds the top four bits of the
// 64-bit significand (its integer bit first), "0xb.504f333f9de6484p-4",
// "0x8p-16385" for the least normal, "0x0.000000000000001p-16385" for the
// least subnormal, "-0x0p+0", "inf", "-nan". The encodings the x87 unit
// rejects (unnormals, pseudo-infinity, pseudo-NaN) print as "nan".
std::string ExtendedHexText(const Extended& value);

// "%.<digits>Lg": the exact value rounded to that many significant digits.
std::string ExtendedDecimalText(const Extended& value, int digits);

}  // namespace QTX
