#pragma once

// The forward steps of one multi-level call: over data[0 ... L-1], then
// data[0 ... L/2-1], and so on, each with the bits of TransformStepFast.
// Instead of copying its samples into the scratch array, a step leaves its
// approximations, the next step's samples, as exact double pairs where the
// next step reads them: in the buffer when it read from the scratch array,
// in the scratch array when it read from the buffer (its details then wait
// there for the next step to move them home). It splits as many values as
// the copy would, but chunk by chunk while they are in the first-level
// cache, which spares a step a pass over memory and, when shared, one of
// its two phases. Where
// some approximation has no exact pair, the next step makes its copy as
// TransformStepFast does. The first step claims the scratch array of L
// values, and the others need no more. Finish, or the destructor, also when
// a step has thrown, puts every value back into the buffer as Extended, so
// that it then holds the steps run so far, as TransformStepFast would.

#include <span>
#include <vector>

#include "QTX_extended.h"
#include "QTX_step_request.h"
#include "QTX_step_scratch.h"
#include "QTX_step_sharing.h"
#include "QTX_wavelet_types.h"

namespace QTX {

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
    // `levels` steps from data[0 ... size-1] on, as Step would run them;
    // those long enough to share go to one team at once (SharedSteps), and
    // the short ones after them run here alone.
    void Levels(int size, int levels);
    void Finish() noexcept;

private:
    enum class Carried {
        kNothing,         // the buffer holds Extended values
        kInBuffer,        // the approximations, as pairs, in the buffer
        kInScratch,       // the approximations, as pairs, and the details in the scratch array
        kValuesInScratch  // the same as Extended values
    };
    // The request of the step over `length` as the carried samples stand,
    // and what it leaves carried.
    StepRequest Request(int length, bool last, std::vector<char>* flags, Carried& next) const;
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
    int approximations_ = 0;      // of the last step run
    std::vector<char> pairedUp_;  // its blocks whose approximations became pairs
};

}  // namespace QTX
