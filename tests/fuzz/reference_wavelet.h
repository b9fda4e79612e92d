#pragma once

// A plain reference model of TWavelet1D for the lockstep fuzz target: the
// same contract written as literal loops, with nothing shared with the engine
// but the Daubechies tables (data that has its own test). The synthetic
// filters a stretch step may take instead come to both as the same bits
// (tests/support/synthetic_filters.h); ReferenceStep takes any length of
// them. Where the two
// disagree, one of them is wrong. It computes in long double, on the x87
// unit under the default control word, also where it faces the engine with
// the portable arithmetic.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// One analysis or synthesis step over data[0 ... length-1], as the plain tap
// loop; any mode other than zero-pad (1) or symmetric (2) wraps.
void ReferenceStep(long double* data, int length, const std::vector<long double>& lowPass,
                   const std::vector<long double>& highPass, std::uint8_t mode, bool inverse);

// What the model raises where the component must raise EQTXWaveletError.
class ReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReferenceWavelet1D {
public:
    explicit ReferenceWavelet1D(std::string name);

    void SetOrder(int value);
    void SetSize(int value);
    // Any byte is stored; a mode other than zero-pad or symmetric wraps.
    void SetSignalExtMode(std::uint8_t value) { mode = value; }
    void SetWaveletFamily(std::uint8_t value) { family = value; }
    // A count of threads changes no result; only a negative one is refused.
    void SetThreads(int value);

    void ZeroData();
    double GetElement(int index) const;
    void SetElement(int index, double value);

    void SingleStep(bool inverse) { Step(size, inverse); }
    void TransformLevels(int levels, bool inverse);
    void InverseLevels(int levels) { TransformLevels(levels, true); }

    std::string name;
    int order = 0;
    int size = 0;
    std::uint8_t mode = 0;    // wseWrap
    std::uint8_t family = 0;  // wlfDaubechies
    int threads = 0;          // all the process may use
    std::vector<long double> data;
    std::vector<long double> lowPass;
    std::vector<long double> highPass;

private:
    void Step(int length, bool inverse) {
        ReferenceStep(data.data(), length, lowPass, highPass, mode, inverse);
    }
    [[noreturn]] void Fail(const char* text) const;
};
