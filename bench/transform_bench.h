#pragma once

#include <string>

// Whole transforms, a full forward then a full inverse in wrap mode, timed
// for the engine and its two peers on the same sizes and orders.
enum class Peer { Engine, Gsl, Literal };

inline constexpr int kTransformLog2Sizes[] = {10, 14, 16, 20, 23};
inline constexpr int kTransformOrders[] = {2, 10, 30};

// GSL's Daubechies filters go up to 20 taps: order 10.
inline bool PeerHasOrder(Peer peer, int order) { return peer != Peer::Gsl || order <= 10; }

// The engine's runs in the table above are on one thread.
std::string TransformBenchmarkName(Peer peer, int log2Size, int order);

// Thread scaling: the engine's whole transform on several thread counts
// (0: all the process may use). One thread and GSL come from the runs above.
inline constexpr int kScalingLog2Sizes[] = {14, 16, 20, 23};
inline constexpr int kScalingThreadCounts[] = {2, 4, 8, 0};
std::string ScalingBenchmarkName(int threads, int log2Size, int order);

void RegisterTransformBenchmarks();

// The arithmetic comparison (scripts/run-bench --arithmetic): the engine's
// whole transform at 2^20, order 10, on one thread and on all (0), in a
// program linked to one arithmetic; the runner sets the x87 build and the
// portable one side by side.
inline constexpr int kArithmeticLog2Size = 20;
inline constexpr int kArithmeticOrder = 10;
inline constexpr int kArithmeticThreadCounts[] = {1, 0};
std::string ArithmeticBenchmarkName(int threads);
void RegisterArithmeticBenchmarks();
