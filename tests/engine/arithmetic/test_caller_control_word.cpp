// Every transform gives the bits of the default x87 state (64-bit precision,
// round to nearest) whatever control word the caller set, and the caller's
// word and exception flags read back unchanged afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QTX_wavelet.h"
#include "bit_assertions.h"

namespace {

std::uint16_t ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

std::uint16_t StatusWord() {
    std::uint16_t word;
    asm volatile("fnstsw %0" : "=m"(word));
    return word;
}

constexpr std::uint16_t kDefaultWord = 0x037f;

struct CallerState {
    const char* name;
    std::uint16_t word;
};
// Each differs from the default in one field.
constexpr CallerState kCallerStates[] = {
    {"precision 53 bits", 0x027f},
    {"precision 24 bits", 0x007f},
    {"round down", 0x077f},
    {"round up", 0x0b7f},
    {"round toward zero", 0x0f7f},
    // Nearly every product of a step is inexact: with the caller's word back
    // and the step's flags left standing, the next x87 instruction would trap.
    {"inexact unmasked", 0x035f},
};

// What a run leaves: every Extended value of the buffer and every element as
// GetElement reads it back, and the filters.
struct Outcome {
    std::vector<Extended> data;
    std::vector<double> elements;
    std::vector<Extended> filters;
};

struct Transform {
    const char* name;
    int size;
    int order;
    TWLSigExtMode mode;
    std::function<void(TWavelet1D&)> run;
};

// Fills the buffer with random doubles (exact in any state) and runs the
// transform; nothing here computes in floating point but the component.
Outcome RunOnRandomData(const Transform& t, std::uint64_t seed) {
    TWavelet1D w;
    w.SetSize(t.size);
    w.SetOrder(t.order);
    w.SetSignalExtMode(t.mode);
    std::mt19937_64 rng(seed);
    for (int i = 1; i <= t.size; ++i) {
        const std::uint64_t bits = (rng() >> 12) | (std::uint64_t{1023 - 4 + rng() % 8} << 52) |
                                   (rng() % 2 == 0 ? std::uint64_t{1} << 63 : 0);
        double value;
        std::memcpy(&value, &bits, 8);
        w.SetElement(i, value);
    }
    t.run(w);
    Outcome out;
    out.data.assign(w.Data().begin(), w.Data().end());
    for (int i = 1; i <= t.size; ++i) out.elements.push_back(w.GetElement(i));
    out.filters.assign(w.LowPass().begin(), w.LowPass().end());
    out.filters.insert(out.filters.end(), w.HighPass().begin(), w.HighPass().end());
    return out;
}

TEST(CallerControlWord, EveryTransformGivesTheDefaultBitsAndTheWordComesBack) {
    const std::vector<Transform> transforms = {
        {"forward step, wrap", 1024, 10, wseWrap, [](TWavelet1D& w) { w.SingleStep(false); }},
        {"inverse step, mirror", 1024, 30, wseSymmetric, [](TWavelet1D& w) { w.SingleStep(true); }},
        {"order 1 step (80-bit samples)", 256, 1, wseZeroPad,
         [](TWavelet1D& w) { w.SingleStep(false); }},
        {"full forward, zero padding", 4096, 2, wseZeroPad,
         [](TWavelet1D& w) { w.TransformLevels(99, false); }},
        {"full inverse, wrap", 4096, 7, wseWrap, [](TWavelet1D& w) { w.InverseLevels(99); }},
        // Long enough to be split across threads.
        {"forward and inverse on every thread", 1 << 17, 10, wseSymmetric,
         [](TWavelet1D& w) {
             w.SetThreads(0);
             w.TransformLevels(99, false);
             w.InverseLevels(99);
         }},
        {"forward on 3 threads", 1 << 17, 30, wseWrap,
         [](TWavelet1D& w) {
             w.SetThreads(3);
             w.TransformLevels(2, false);
         }},
    };
    for (const Transform& t : transforms) {
        ASSERT_EQ(ControlWord(), kDefaultWord);
        const Outcome expected = RunOnRandomData(t, 11);
        for (const CallerState& state : kCallerStates) {
            asm volatile("fnclex\n\tfldcw %0" : : "m"(state.word));
            const Outcome actual = RunOnRandomData(t, 11);
            const std::uint16_t wordAfter = ControlWord();
            const std::uint16_t flagsAfter = StatusWord() & 0xff;
            asm volatile("fnclex\n\tfldcw %0" : : "m"(kDefaultWord));
            EXPECT_EQ(wordAfter, state.word) << t.name << ", " << state.name;
            EXPECT_EQ(flagsAfter, 0) << t.name << ", " << state.name;
            const std::string when = std::string(t.name) + ", " + state.name;
            EXPECT_TRUE(SameBits(expected.data, actual.data)) << "Data, " << when;
            EXPECT_TRUE(SameBits(expected.elements, actual.elements)) << "elements, " << when;
            EXPECT_TRUE(SameBits(expected.filters, actual.filters)) << "filters, " << when;
        }
    }
}

}  // namespace
