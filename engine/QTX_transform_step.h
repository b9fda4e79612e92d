#pragma once

// One analysis or synthesis step of the wavelet transform, computed fast but
// with the same bits as the plain tap loop it replaces:
//
//   for j = 0 ... L/2-1, for k = 0 ... 2N-1:
//     p = 2j + k + 2 - 2N, mapped to e by the extension mode (or skipped)
//     forward:  T[j] += lo[k] * x[e];  T[L/2+j] += hi[k] * x[e]
//     inverse:  T[e] += lo[k] * x[j];  T[e] += hi[k] * x[L/2+j]
//
// Every product and every sum is rounded to Extended and the sums into each
// output element are formed in the loop's order; only the order in which
// different output elements are computed differs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "QTX_block_team.h"
#include "QTX_extended.h"
#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"

namespace QTX {

// A step's work, counted in products: length * (taps + kSampleProducts),
// since each sample costs about as much again as 12 products besides its
// taps (its copy or split into a double pair, loading it, storing its
// output). Counted without it, steps at low orders were shared too late:
// at order 2, 2^14 values took 16.7 to 18.6 ns a sample on 15 threads with
// it and 32.6 to 46.7 without (README, benchmarks).
inline constexpr int kSampleProducts = 12;
// Below this much work a thread's share of a step does not repay handing
// it over: the break-even the bench's table of shared steps finds, and the
// fastest whole transforms (README, benchmarks).
inline constexpr std::int64_t kMinBlockProducts = std::int64_t{1} << 15;
// Stretches shorter than this stay on the calling thread whatever their
// work: the viewer's steps, 1024 values at most, among them.
inline constexpr int kMinSharedLength = 2048;
// A shared step is cut into this many contiguous blocks of outputs a
// thread, taken as threads come free: small enough that a thread slowed by
// the machine (memory, other processes) holds the others up little at the
// end of a phase. Fewer made whole transforms slower, more no faster
// (README, benchmarks).
inline constexpr int kBlocksPerThread = 16;
// How a step may share its work: on at most `threads` threads (0: all the
// process may use), none with less than minBlockProducts of work, and only
// from minLength values on.
struct StepSharing {
    int threads = 1;
    std::int64_t minBlockProducts = kMinBlockProducts;
    int minLength = kMinSharedLength;
};

// Transforms data[0 ... length-1] in place. length is a power of two; 1 or
// less does nothing. lowPass and highPass hold the same even number of taps.
// The one scratch array of `length` values (taken from `scratch` if given,
// which keeps it for the next step) is had before data is touched, so
// std::bad_alloc leaves data as it was. The bits do not depend on `sharing`.
void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse,
                       StepSharing sharing = {}, StepScratch* scratch = nullptr);

// The scratch a step over `length` values needs.
std::size_t StepScratchBytes(int length);

// A step's work, as counted against StepSharing::minBlockProducts.
std::int64_t StepWork(int length, int taps);

// The number of threads such a step runs on, the caller among them.
int StepThreads(int length, int taps, StepSharing sharing);

}  // namespace QTX
