#pragma once

// The filters of PyWavelets' transforms here, by family and order as
// PyWavelets names them ("db", "sym", "coif"; QTX_filter_families.h): the
// engine's own tables, shared by the 1-D lanes (dwt_lanes.cpp) and the steps
// along one axis (nd_lanes.cpp). The package has checked the name
// (preconditions.h).

#include <string_view>
#include <vector>

#include "QTX_extended.h"

namespace qtxpy {

struct FilterChoice {
    FilterChoice(std::string_view family, int order);
    int Taps() const { return static_cast<int>(low.size()); }
    // PyWavelets' rec_lo and rec_hi, the order the steps take them in.
    std::vector<Extended> low;
    std::vector<Extended> high;
};

}  // namespace qtxpy
