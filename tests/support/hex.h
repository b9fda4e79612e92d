#pragma once

#include <string>

// Exact text of floating values and comparison of their bits, for test
// messages that show what really differs. No gtest and no Qt here, so the
// fuzz harness can use it too.

// C99 hex float: "0x1p-5" for a double, "0x8p-8" for an 80-bit long double.
std::string Hex(double value);
std::string Hex(long double value);

// The same bits: +0.0 differs from -0.0, and a NaN equals only the very same
// NaN. An 80-bit long double is compared on its 10 meaningful bytes; the
// padding after them holds nothing.
bool SameBits(double a, double b);
bool SameBits(long double a, long double b);

// The same bits, except that any NaN matches any NaN.
bool SameBitsOrBothNaN(double a, double b);
bool SameBitsOrBothNaN(long double a, long double b);
