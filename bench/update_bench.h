#pragma once

#include <string>

// The viewer's update on a shown window: one ShowWavelet with the paints it
// causes, and SBarCoeff stepped through all 1024 positions as a drag does.
// Needs the application object to exist.
inline constexpr int kUpdateOrders[] = {1, 10, 30};
inline constexpr int kCoefficientPositions = 1024;

std::string UpdateBenchmarkName(int order);
std::string SweepBenchmarkName(int order);
void RegisterUpdateBenchmarks();
