#pragma once

#include <string>

#include "median_table.h"

// The cost of a product against the filter's length: the whole transform
// (full forward then full inverse, wrap mode) at 2^20 with the longest
// Daubechies filter, db30 (60 taps), and with coif17 (102 taps), the
// longest the steps take, on one thread and on all. The figure is ns per
// product, taps x samples x 2 summed over the levels of both directions, so
// that the two lengths compare directly. Each run starts from the same input
// (a copy of 2^20 values, well under a per cent of the run).
inline constexpr const char* kLongFilterName = "coif17";
inline constexpr int kFilterLengthLog2Size = 20;
inline constexpr int kFilterLengthThreadCounts[] = {1, 0};

std::string FilterLengthBenchmarkName(const char* filter, int threads);
void RegisterFilterLengthBenchmarks();
void PrintFilterLengthTable(const MedianCollector& medians);
