#pragma once

#include <limits>

// The engine keeps its buffer and its filters in x87 extended precision and
// rounds every product and every sum to it.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be IEEE-style binary floating point");
