#pragma once

// How much of a step is worth sharing over threads: the rules that count a
// step's work and cut it into blocks. The bench's threshold table measures
// the break-even these constants stand for, and prints the figures.

#include <cstdint>

namespace QTX {

// A step's work, counted in products: length * (taps + kSampleProducts),
// since each sample costs about as much again as 12 products besides its
// taps (its copy or split into a double pair, loading it, storing its
// output). Counted by products alone, steps at low orders were shared too
// late.
inline constexpr int kSampleProducts = 12;
// Below this much work a thread's share of a step does not repay handing
// it over.
inline constexpr std::int64_t kMinBlockProducts = std::int64_t{1} << 15;
// Stretches shorter than this stay on the calling thread whatever their
// work: the viewer's steps, 1024 values at most, among them.
inline constexpr int kMinSharedLength = 2048;
// A shared step is cut into this many contiguous blocks of outputs a
// thread, taken as threads come free: small enough that a thread slowed by
// the machine (memory, other processes) holds the others up little at the
// end of a phase. Fewer made whole transforms slower, more no faster.
inline constexpr int kBlocksPerThread = 16;

// How a step may share its work: on at most `threads` threads (0: all the
// process may use), none with less than minBlockProducts of work, and only
// from minLength values on.
struct StepSharing {
    int threads = 1;
    std::int64_t minBlockProducts = kMinBlockProducts;
    int minLength = kMinSharedLength;
};

// A step's work, as counted against StepSharing::minBlockProducts.
std::int64_t StepWork(int length, int taps);

// The number of threads such a step runs on, the caller among them.
int StepThreads(int length, int taps, StepSharing sharing);

// The blocks a step of `length` values and `taps` taps is cut into when it
// shares its work as `sharing` allows (1: it runs alone).
int StepBlocks(int length, int taps, StepSharing sharing);

}  // namespace QTX
