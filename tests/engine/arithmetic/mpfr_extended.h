#pragma once

// A second reference for the portable arithmetic that needs no x87 unit:
// MPFR at 64 bits of precision with the exponent range of Extended, and
// mpfr_subnormalize for the subnormal spacing, rounds every finite result
// once, to nearest with ties to even, as the x87 unit does. NaNs and the
// encodings the unit refuses are outside it: the functions give no value
// (std::nullopt) when an operand is not finite.

#include <optional>

#include "QTX_portable_arithmetic.h"

namespace mpfr_extended {

std::optional<QTX::PortableExtended> Multiply(QTX::PortableExtended a, QTX::PortableExtended b);
std::optional<QTX::PortableExtended> Add(QTX::PortableExtended a, QTX::PortableExtended b);
std::optional<QTX::PortableExtended> Subtract(QTX::PortableExtended a, QTX::PortableExtended b);
// Two roundings: the product, then the sum.
std::optional<QTX::PortableExtended> MultiplyAdd(QTX::PortableExtended sum, QTX::PortableExtended a,
                                                 QTX::PortableExtended b);
// Finite Extended to double, with double's subnormal spacing and overflow.
std::optional<double> ToDouble(QTX::PortableExtended x);
// Finite doubles only.
std::optional<QTX::PortableExtended> FromDouble(double d);

}  // namespace mpfr_extended
