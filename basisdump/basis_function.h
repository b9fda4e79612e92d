#pragma once

#include <vector>

#include "QTX_extended.h"
#include "dump_options.h"

// The samples of one synthesised basis function: what GetElement returns,
// and the Extended values behind them.
struct BasisFunction {
    std::vector<double> values;   // element i at [i-1]
    std::vector<Extended> exact;  // Data()
};

// Daubechies: the viewer's sequence (SynthesiseBasisFunction) on a fresh
// TWavelet1D, after SetSize and SetSignalExtMode, then GetElement(i) for
// i = 1 ... size. The other families: the same sequence on the engine's step
// of any filter pair (DwtSynthesis) in mode periodization, each step's
// output turned to where the component's wrap puts it.
BasisFunction SynthesiseBasis(const BasisRequest& request);
