#pragma once

// The orthonormal filter families by name and order, as PyWavelets names
// them, with the engine's own correctly rounded tables:
//
//   "db"    Daubechies, orders 1 ... 30, 2N taps (minimum phase)
//   "sym"   Symlets,    orders 2 ... 30, 2N taps (least asymmetric)
//   "coif"  Coiflets,   orders 1 ... 17, 6K taps (up to 102)
//
// LowPass is PyWavelets' rec_lo, tap for tap. HighPass is the alternating
// flip TWavelet1D builds from its LowPass, reversed with the values that then
// stand at odd positions negated, HighPass[L-1-i] = (-1)^(i+1) LowPass[i]:
// PyWavelets' rec_hi. (TWavelet1D itself still takes Daubechies filters only,
// of at most 60 taps.)

#include <string>
#include <string_view>
#include <vector>

#include "QTX_extended.h"

namespace QTX {

struct TFamilyOrders {
    int Min;
    int Max;
};

struct TFilterPair {
    std::vector<Extended> LowPass;
    std::vector<Extended> HighPass;
};

// The names FamilyFilters takes, in the order above.
std::vector<std::string> FilterFamilies();

// The orders a family has. Throws std::invalid_argument for an unknown name.
TFamilyOrders FamilyOrders(std::string_view family);

// The filters of one family and order. Throws std::invalid_argument, naming
// the rule and the value, for an unknown family or an order it lacks.
TFilterPair FamilyFilters(std::string_view family, int order);

}  // namespace QTX
