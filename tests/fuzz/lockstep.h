#pragma once

// Runs the same calls on a TWavelet1D and on the reference model and says
// how they differ: in what the call returned or raised, or in any part of the
// state afterwards (settings, every element of Data, both filters). The
// engine is called under the caller's x87 control word the input drew, and
// must give it back; the model computes under the default word.
//
// Values compare by their 10 significant bytes, with one exception: two NaNs
// count as equal whatever their sign and payload. x87 arithmetic does pick
// payloads deterministically, but which NaN survives a sum depends on how
// the operands are paired, and a faster step that pairs them differently is
// still correct.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "QTX_wavelet.h"
#include "operations.h"
#include "reference_wavelet.h"

// The engine the harness is built against, for the reports: the reference
// model computes on the x87 unit either way.
#ifdef QTX_PORTABLE_ARITHMETIC
inline constexpr const char* kEngineUnderTest = "engine (portable arithmetic)";
#else
inline constexpr const char* kEngineUnderTest = "engine (x87)";
#endif

class Lockstep {
public:
    Lockstep();

    int Size() const { return model_.size; }
    int Taps() const { return static_cast<int>(model_.lowPass.size()); }
    int Threads() const { return model_.threads; }

    // Empty when both sides agree after the call, else what differs.
    std::string Apply(const Operation& op);
    // SetElement(i, samples[i-1]) on both sides for i = 1 ... samples.size(),
    // compared once at the end rather than after every element.
    std::string Load(std::span<const double> samples);

private:
    std::string StretchStep(const Operation& op, std::vector<Extended> engine,
                            std::vector<long double> model) const;
    std::string CompareState() const;

    TWavelet1D engine_;
    ReferenceWavelet1D model_;
    std::uint16_t callerWord_ = 0x037f;  // around every call on the engine
};
