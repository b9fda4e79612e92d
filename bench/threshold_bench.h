#pragma once

#include "median_table.h"

// Where sharing a step starts to pay: one forward and one inverse step of a
// stretch at order 10, on 1, 2 and 4 threads with the engine's threshold
// lifted, so that every count really splits. The engine shares a step only
// where each thread gets at least QTX::kMinBlockProducts products; the
// table shows the speed-up against the products a thread gets.
void RegisterThresholdBenchmarks();
void PrintThresholdTable(const MedianCollector& medians);
