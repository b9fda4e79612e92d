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
#include <vector>

#include "QTX_block_team.h"
#include "QTX_extended.h"
#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"

namespace QTX {

// Below this many products (length * taps) a thread's share of a step does
// not repay handing it over: the break-even the bench's table of shared
// steps finds, and the fastest whole transforms (README, benchmarks). The
// viewer's steps (1024 x 60 taps at most) stay on the calling thread.
inline constexpr std::int64_t kMinBlockProducts = std::int64_t{1} << 15;
// A shared step is cut into this many contiguous blocks of outputs a
// thread, taken as threads come free: small enough that a thread slowed by
// the machine (memory, other processes) holds the others up little at the
// end of a phase. Fewer made whole transforms slower, more no faster
// (README, benchmarks).
inline constexpr int kBlocksPerThread = 16;
// How a step may share its work: on at most `threads` threads (0: all the
// process may use), none with fewer than minBlockProducts products.
struct StepSharing {
    int threads = 1;
    std::int64_t minBlockProducts = kMinBlockProducts;
};

// Transforms data[0 ... length-1] in place. length is a power of two; 1 or
// less does nothing. lowPass and highPass hold the same even number of taps.
// The one scratch array of `length` values (taken from `scratch` if given,
// which keeps it for the next step) is had before data is touched, so
// std::bad_alloc leaves data as it was. The bits do not depend on `sharing`.
void TransformStepFast(Extended* data, int length, std::span<const Extended> lowPass,
                       std::span<const Extended> highPass, TWLSigExtMode mode, bool inverse,
                       StepSharing sharing = {}, StepScratch* scratch = nullptr);

// The forward steps of one multi-level call: over data[0 ... L-1], then
// data[0 ... L/2-1], and so on, each with the bits of TransformStepFast.
// Instead of copying its samples into the scratch array, a step leaves its
// approximations, the next step's samples, as exact double pairs where the
// next step reads them: in the buffer when it read from the scratch array,
// in the scratch array when it read from the buffer (its details then wait
// there for the next step to move them home). That saves a step the copy,
// half its memory traffic, and when shared, one of its two phases. Where
// some approximation has no exact pair, the next step makes its copy as
// TransformStepFast does. The first step claims the scratch array of L
// values, and the others need no more. Finish, or the destructor, also when
// a step has thrown, puts every value back into the buffer as Extended, so
// that it then holds the steps run so far, as TransformStepFast would.
class ForwardLevels {
public:
    ForwardLevels(Extended* data, std::span<const Extended> lowPass,
                  std::span<const Extended> highPass, TWLSigExtMode mode, StepSharing sharing,
                  StepScratch& scratch);
    ~ForwardLevels();
    ForwardLevels(const ForwardLevels&) = delete;
    ForwardLevels& operator=(const ForwardLevels&) = delete;

    // The step over data[0 ... length-1]: the whole stretch first, then
    // half the length of the step before. `last`: no step follows.
    void Step(int length, bool last);
    void Finish() noexcept;

private:
    enum class Carried {
        kNothing,         // the buffer holds Extended values
        kInBuffer,        // the approximations, as pairs, in the buffer
        kInScratch,       // the approximations, as pairs, and the details in the scratch array
        kValuesInScratch  // the same as Extended values
    };
    Extended* ScratchValues() const;
    // Makes the paired-up blocks of the carried approximations values again.
    void ValuesBack(Extended* approximations) noexcept;

    Extended* data_;
    std::span<const Extended> lowPass_;
    std::span<const Extended> highPass_;
    TWLSigExtMode mode_;
    StepSharing sharing_;
    StepScratch& scratch_;
    Carried carried_ = Carried::kNothing;
    int approximations_ = 0;       // of the last step run
    std::vector<char> pairedUp_;  // its blocks whose approximations became pairs
};

// The scratch a step over `length` values needs.
std::size_t StepScratchBytes(int length);

// The number of threads such a step runs on, the caller among them.
int StepThreads(int length, int taps, StepSharing sharing);

}  // namespace QTX
