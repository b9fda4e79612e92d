#pragma once

#include <string>

#include "QTX_extended.h"

// Decimal text that reads back to the same value: 17 significant digits
// for a double, 21 for an Extended.
std::string DoubleText(double value);
std::string ExtendedText(const Extended& value);

// The exact bits of an Extended as a C99 hex float, as glibc prints a long
// double on x86-64 (for instance 0xb.504f333f9de6484p-4), on every CPU.
std::string ExtendedHex(const Extended& value);
