// The forward steps of a multi-level call, which hand their approximations
// on to the next step as double pairs instead of copying them: after any
// number of steps, stopped there or run to the end, the buffer holds the
// plain loop's bits, also where some approximations outgrow what a pair of
// doubles holds (the next step then copies them itself), and on any number
// of threads.

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "QTX_forward_levels.h"
#include "QTX_plain_step.h"
#include "QTX_step_kernel.h"
#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "synthetic_filters.h"

namespace {

constexpr int kLog2Size = 12;
constexpr int kSize = 1 << kLog2Size;

// Samples whose approximations stay within the doubles, or, over one stretch
// of the signal, grow past them at the first step or a later one (each step
// scales them by about the square root of 2), or sink below them.
enum class Signal { kOrdinary, kOutgrowsAtOnce, kOutgrowsLater, kSinksBelow };

std::vector<Extended> Samples(Signal signal, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.5, 1.0);
    double scale = 1.0;
    switch (signal) {
        case Signal::kOrdinary:
            break;
        case Signal::kOutgrowsAtOnce:
            scale = DBL_MAX;
            break;
        case Signal::kOutgrowsLater:
            scale = DBL_MAX / 3;
            break;
        case Signal::kSinksBelow:
            scale = 0x1p-1020;
            break;
    }
    std::vector<Extended> samples;
    for (int i = 0; i < kSize; ++i) {
        const bool inStretch = i >= kSize / 3 && i < kSize / 3 + 100;
        samples.push_back(
            static_cast<Extended>(unit(rng) * (inStretch ? scale : 1.0) * (i % 3 == 0 ? -1 : 1)));
    }
    return samples;
}

std::string SignalName(Signal signal) {
    switch (signal) {
        case Signal::kOrdinary:
            return "ordinary";
        case Signal::kOutgrowsAtOnce:
            return "outgrows the doubles at once";
        case Signal::kOutgrowsLater:
            return "outgrows the doubles later";
        case Signal::kSinksBelow:
            return "sinks below the doubles";
    }
    return "?";
}

TEST(ForwardLevels, AfterAnyStepTheBufferHoldsThePlainLoopsBits) {
    std::mt19937_64 rng(17);
    // Two Daubechies orders' filters, then the longest the steps take.
    std::vector<SyntheticFilterPair> filterPairs;
    for (const int order : {2, 10}) {
        TWavelet1D w;
        w.SetOrder(order);
        filterPairs.push_back(
            {{w.LowPass().begin(), w.LowPass().end()}, {w.HighPass().begin(), w.HighPass().end()}});
    }
    filterPairs.push_back(SyntheticFilters(QTX::kMaxTaps));
    for (const SyntheticFilterPair& filters : filterPairs) {
        const int taps = static_cast<int>(filters.low.size());
        // The longest filter, at five times the cost of order 10 a step,
        // takes an ordinary signal and one that outgrows the doubles on the
        // way, stopped after 1 and 3 steps or run to the end.
        const bool longest = taps == QTX::kMaxTaps;
        for (const TWLSigExtMode mode : {wseWrap, wseZeroPad, wseSymmetric}) {
            for (const Signal signal : {Signal::kOrdinary, Signal::kOutgrowsAtOnce,
                                        Signal::kOutgrowsLater, Signal::kSinksBelow}) {
                if (longest && signal != Signal::kOrdinary && signal != Signal::kOutgrowsLater)
                    continue;
                const std::vector<Extended> input = Samples(signal, rng);
                // 1 to 5 steps and then stopped, as when a step throws, or
                // all of them with the last one said to be last.
                for (int steps = 1; steps <= kLog2Size; steps = steps < 5 ? steps + 1 : kLog2Size) {
                    if (longest && steps != 1 && steps != 3 && steps != kLog2Size) continue;
                    std::vector<Extended> expected = input;
                    QTX::PlainTransformLevels(expected, steps, false, filters.low, filters.high,
                                              mode);
                    // Threads as SetThreads takes them; every step shared.
                    for (const int threads : {1, 3, 0}) {
                        std::vector<Extended> data = input;
                        QTX::StepScratch scratch;
                        {
                            QTX::ForwardLevels forward(data.data(), filters.low, filters.high, mode,
                                                       {threads, 1, 1}, scratch);
                            for (int length = kSize, run = 0; run < steps; length /= 2, ++run)
                                forward.Step(length, run + 1 == kLog2Size);
                        }
                        ASSERT_TRUE(SameBits(expected, data))
                            << taps << " taps, mode " << static_cast<int>(mode) << ", "
                            << SignalName(signal) << ", " << steps << " steps, threads " << threads;
                    }
                    if (steps == kLog2Size) break;
                }
            }
        }
    }
}

}  // namespace
