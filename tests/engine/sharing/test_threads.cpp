// The thread count of TWavelet1D: its setting, and that the bits of every
// step are the same whatever the count.

#include <gtest/gtest.h>
#include <sched.h>

#include <climits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "QTX_block_team.h"
#include "QTX_plain_step.h"
#include "QTX_step_scratch.h"
#include "QTX_transform_levels.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "random_values.h"
#include "synthetic_filters.h"

namespace {

TEST(ThreadCount, DefaultsToAllAndReadsBackAsSet) {
    TWavelet1D w;
    EXPECT_EQ(w.Threads(), 0);
    for (const int count : {1, 2, 7, 1000, INT_MAX, 0}) {
        w.SetThreads(count);
        EXPECT_EQ(w.Threads(), count);
    }
}

TEST(ThreadCount, NegativeCountsAreRefusedAndChangeNothing) {
    TWavelet1D w;
    w.setObjectName("DWT1");
    w.SetThreads(3);
    for (const int count : {-1, -2, INT_MIN}) {
        try {
            w.SetThreads(count);
            ADD_FAILURE() << "SetThreads(" << count << ") was accepted";
        } catch (const EQTXWaveletError& e) {
            EXPECT_STREQ(e.what(), "Component \"DWT1\": thread count must not be negative");
        }
        EXPECT_EQ(w.Threads(), 3);
    }
}

// Thread counts as SetThreads takes them; 0 is all the process may use.
constexpr int kThreadCounts[] = {2, 3, 7, 0};
constexpr TWLSigExtMode kModes[] = {wseWrap, wseZeroPad, wseSymmetric};

TEST(ThreadCount, ShortStretchesAndOneThreadStayOnTheCallingThread) {
    // The viewer's longest step, with its longest filter.
    EXPECT_EQ(QTX::StepThreads(1024, 60, {0}), 1);
    EXPECT_EQ(QTX::StepThreads(1 << 23, 60, {1}), 1);
    EXPECT_EQ(QTX::StepThreads(1 << 20, 20, {7}), 7);
    EXPECT_EQ(QTX::StepThreads(1 << 20, 20, {0}), QTX::UsableCpuCount());
}

// Blocks as short as they come, so that their ends fall next to the start
// of the stretch where taps wrap, are padded or are mirrored, and next to
// its end: every step against the plain loop.
// A filter pair by name: a Daubechies order's, or a synthetic one of 62
// to 102 taps.
struct NamedFilters {
    std::string name;
    std::vector<Extended> low;
    std::vector<Extended> high;
};

NamedFilters Daubechies(int order) {
    TWavelet1D w;
    w.SetOrder(order);
    return {"order " + std::to_string(order),
            {w.LowPass().begin(), w.LowPass().end()},
            {w.HighPass().begin(), w.HighPass().end()}};
}

NamedFilters Synthetic(int taps) {
    const SyntheticFilterPair f = SyntheticFilters(taps);
    return {"synthetic " + std::to_string(taps) + " taps", f.low, f.high};
}

TEST(ThreadedStep, BlocksOfEveryLengthGiveThePlainLoopsBits) {
    std::mt19937_64 rng(5);
    std::vector<NamedFilters> filters;
    for (const int order : {1, 2, 3, 5, 10, 30}) filters.push_back(Daubechies(order));
    for (const int taps : {64, QTX::kMaxTaps}) filters.push_back(Synthetic(taps));
    for (const NamedFilters& w : filters) {
        for (const TWLSigExtMode mode : kModes) {
            for (const bool inverse : {false, true}) {
                for (int length = 8; length <= 2048; length *= 2) {
                    for (const int threads : kThreadCounts) {
                        const std::vector<Extended> input =
                            RandomValues(rng, length, (length / 8 + threads) % 3 == 0 ? 1 : 0);
                        std::vector<Extended> expected = input;
                        std::vector<Extended> actual = input;
                        QTX::PlainTransformStep(expected.data(), length, w.low, w.high, mode,
                                                inverse);
                        QTX::TransformStepFast(actual.data(), length, w.low, w.high, mode, inverse,
                                               {threads, 1, 1});
                        ASSERT_TRUE(SameBits(expected, actual))
                            << w.name << ", mode " << static_cast<int>(mode)
                            << (inverse ? ", inverse" : ", forward") << ", length " << length
                            << ", threads " << threads;
                    }
                }
            }
        }
    }
}

// Stretches long enough to be split with the real threshold: whole
// transforms in both directions give the one-thread bits.
TEST(ThreadedStep, WholeTransformsGiveTheSameBitsOnAnyNumberOfThreads) {
    constexpr int kSize = 1 << 16;
    std::mt19937_64 rng(9);
    for (const int order : {2, 10, 30}) {
        for (const TWLSigExtMode mode : kModes) {
            const std::vector<Extended> input = RandomValues(rng, kSize);
            std::vector<Extended> expected;
            for (const int threads : {1, 2, 3, 7, 0}) {
                TWavelet1D w;
                w.SetSize(kSize);
                w.SetOrder(order);
                w.SetSignalExtMode(mode);
                w.SetThreads(threads);
                for (int i = 0; i < kSize; ++i) w.SetElement(i + 1, static_cast<double>(input[i]));
                w.TransformLevels(99, false);
                std::vector<Extended> result(w.Data().begin(), w.Data().end());
                w.InverseLevels(99);
                result.insert(result.end(), w.Data().begin(), w.Data().end());
                if (threads == 1) {
                    expected = result;
                    continue;
                }
                ASSERT_TRUE(SameBits(expected, result))
                    << "order " << order << ", mode " << static_cast<int>(mode) << ", threads "
                    << threads;
            }
        }
    }
}

// The longest filters on long stretches with the real threshold: whole
// transforms in both directions give the one-thread bits on any count, also
// with the process held to one CPU or two, where the helpers compete for
// them.
TEST(ThreadedStep, LongFiltersGiveTheSameBitsOnAnyNumberOfThreadsAndCpus) {
    constexpr int kSize = 1 << 15;
    std::mt19937_64 rng(10);
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const auto narrowed = [&mask](int count) {
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &mask)) CPU_SET(cpu, &few), ++taken;
        return few;
    };
    {
        const int taps = QTX::kMaxTaps;
        const SyntheticFilterPair f = SyntheticFilters(taps);
        for (const TWLSigExtMode mode : kModes) {
            const std::vector<Extended> input = RandomValues(rng, kSize, mode == wseWrap ? 2 : 0);
            const auto run = [&](int threads) {
                std::vector<Extended> data = input;
                QTX::StepScratch scratch;
                QTX::TransformLevelsFast(data.data(), kSize, 99, false, f.low, f.high, mode,
                                         {threads}, scratch);
                std::vector<Extended> back = data;
                QTX::TransformLevelsFast(back.data(), kSize, 99, true, f.low, f.high, mode,
                                         {threads}, scratch);
                data.insert(data.end(), back.begin(), back.end());
                return data;
            };
            const std::vector<Extended> expected = run(1);
            for (const int cpus : {0, 1, 2}) {
                if (cpus > 0) {
                    const cpu_set_t few = narrowed(cpus);
                    ASSERT_EQ(sched_setaffinity(0, sizeof few, &few), 0);
                }
                for (const int threads : {2, 3, 7, 0}) {
                    const std::vector<Extended> actual = run(threads);
                    EXPECT_TRUE(SameBits(expected, actual))
                        << taps << " taps, mode " << static_cast<int>(mode) << ", threads "
                        << threads << ", cpus " << (cpus == 0 ? "all" : std::to_string(cpus));
                }
            }
            ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
        }
    }
}

// Helpers that are free after a step take up the next one offered, from
// whichever caller: several callers at once, each splitting its steps a
// different way and changing its count between calls, still get the
// one-thread bits, and every step still finishes.
TEST(ThreadedStep, CallersOnSeveralThreadsAtOnceGetTheirOwnBits) {
    constexpr int kSize = 1 << 15;
    constexpr int kCallers = 3;
    constexpr int kRounds = 4;
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<std::vector<double>> inputs(kCallers);
    std::vector<std::vector<Extended>> expected;
    for (std::vector<double>& input : inputs) {
        for (int i = 0; i < kSize; ++i) input.push_back(unit(rng));
        std::vector<Extended> data(input.begin(), input.end());
        TWavelet1D filters;
        filters.SetOrder(10);
        QTX::PlainTransformLevels(data, 15, false, filters.LowPass(), filters.HighPass(), wseWrap);
        expected.push_back(data);
    }
    std::vector<std::vector<Extended>> results(kCallers);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            TWavelet1D w;
            w.SetSize(kSize);
            w.SetOrder(10);
            for (int round = 0; round < kRounds; ++round) {
                w.SetThreads(kThreadCounts[(c + round) % std::size(kThreadCounts)]);
                for (int i = 0; i < kSize; ++i) w.SetElement(i + 1, inputs[c][i]);
                w.TransformLevels(15, false);
                if (round == 0 || !SameBits(expected[c], w.Data())) {
                    results[c].assign(w.Data().begin(), w.Data().end());
                    if (round > 0) return;
                }
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (int c = 0; c < kCallers; ++c)
        EXPECT_TRUE(SameBits(expected[c], results[c])) << "caller " << c;
}

}  // namespace
