#pragma once

#include <QString>
#include <vector>

#include "chartmodel.h"

namespace controls {

struct TTick {
    double Value = 0.0;
    QString Label;
    friend bool operator==(const TTick&, const TTick&) = default;
};

struct TTickSet {
    std::vector<TTick> Major;   // labelled ticks, ascending
    std::vector<double> Minor;  // short ticks between and beside them, ascending
};

// Ticks for a linear scale over `range`. The labelled step is the largest of
// ..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ... that still puts at least `minTicks`
// ticks (at least 1) inside the range, ends included. Labels are built from
// the integer tick index, so they are exact decimals: with decPlaces < 0 they
// carry as many decimals as the step needs, trailing zeros dropped
// (-0.02, 0, 0.02); with decPlaces >= 0 exactly that many, at most
// kMaxDecimals, and one that rounds to zero has no minus sign. Short ticks
// divide a step of 1 or 5 into five parts and a step of 2 into four. An
// invalid range gives no ticks.
//   -0.034375 .. 0.034375, 3  ->  -0.02, 0, 0.02        (short every 0.005)
//   0 .. 1024, 3              ->  0, 500, 1000          (short every 100)
TTickSet ChooseTicks(TRange range, int minTicks, int decPlaces = -2);

}  // namespace controls
