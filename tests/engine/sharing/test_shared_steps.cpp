// The steps of one call shared by one team: the bits of the plain loop for
// every depth, mode, threshold and thread count, up to the longest filters, also when blocks run in
// any order the dependencies allow, when a helper comes late or never, and
// when more threads than CPUs compete; and the CPU count the team takes.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "QTX_block_team.h"
#include "QTX_plain_step.h"
#include "QTX_step_kernel.h"
#include "QTX_step_scratch.h"
#include "QTX_team_hooks.h"
#include "QTX_transform_levels.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "random_values.h"
#include "synthetic_filters.h"

namespace {

constexpr TWLSigExtMode kModes[] = {wseWrap, wseZeroPad, wseSymmetric};

// A Daubechies order's filters (`order` > 0), or a synthetic pair of
// -order taps.
struct Filters {
    explicit Filters(int order) {
        if (order < 0) {
            SyntheticFilterPair pair = SyntheticFilters(-order);
            low = std::move(pair.low);
            high = std::move(pair.high);
            return;
        }
        TWavelet1D w;
        w.SetOrder(order);
        low.assign(w.LowPass().begin(), w.LowPass().end());
        high.assign(w.HighPass().begin(), w.HighPass().end());
    }
    std::vector<Extended> low;
    std::vector<Extended> high;
};

// The longest filters the steps take, as a Filters order.
constexpr int kLongest = -QTX::kMaxTaps;

// A multi-level call as the component makes it, with its own threshold.
std::vector<Extended> FastLevels(std::vector<Extended> data, int levels, bool inverse,
                                 const Filters& f, TWLSigExtMode mode, QTX::StepSharing sharing) {
    QTX::StepScratch scratch;
    QTX::TransformLevelsFast(data.data(), static_cast<int>(data.size()), levels, inverse, f.low,
                             f.high, mode, sharing, scratch);
    return data;
}

std::vector<Extended> PlainLevels(std::vector<Extended> data, int levels, bool inverse,
                                  const Filters& f, TWLSigExtMode mode) {
    QTX::PlainTransformLevels(data, levels, inverse, f.low, f.high, mode);
    return data;
}

// Thresholds at which every step of 8 values on is shared, and at which
// sharing stops part of the way down.
constexpr std::int64_t kThresholds[] = {64, 2048};

TEST(SharedCalls, EveryDepthModeThresholdAndThreadCountGivesThePlainLoopsBits) {
    constexpr int kSize = 1024;
    std::mt19937_64 rng(21);
    for (const int order : {1, 2, 5, 10, 30, -64, kLongest}) {
        const Filters f(order);
        for (const TWLSigExtMode mode : kModes) {
            for (const bool inverse : {false, true}) {
                for (int levels = 1; levels <= 10; ++levels) {
                    const std::vector<Extended> input =
                        RandomValues(rng, kSize, levels % 3 == 0 ? 3 : 0);
                    const std::vector<Extended> expected =
                        PlainLevels(input, levels, inverse, f, mode);
                    for (const std::int64_t threshold : kThresholds) {
                        for (const int threads : {2, 3, 7, 0}) {
                            ASSERT_TRUE(
                                SameBits(expected, FastLevels(input, levels, inverse, f, mode,
                                                              {threads, threshold, 1})))
                                << "order " << order << " (below 0: synthetic, taps)"
                                << ", mode " << static_cast<int>(mode)
                                << (inverse ? ", inverse" : ", forward") << ", levels " << levels
                                << ", threshold " << threshold << ", threads " << threads;
                        }
                    }
                }
            }
        }
    }
}

// Each block starts after a random pause, so that blocks run in orders the
// dependencies allow but the machine seldom picks: a block that waited for
// too few of the blocks before it would read samples not yet written, or
// overwrite some not yet read.
thread_local std::minstd_rand gPauses{std::random_device{}()};
void PauseAtRandom(bool) {
    const auto pause = std::chrono::microseconds(gPauses() % 40);
    const auto until = std::chrono::steady_clock::now() + pause;
    if (gPauses() % 4 == 0) std::this_thread::yield();
    while (std::chrono::steady_clock::now() < until) {
    }
}

TEST(SharedCalls, BlocksRunInAnyOrderTheirDependenciesAllow) {
    constexpr int kSize = 4096;
    std::mt19937_64 rng(22);
    QTX::SetTeamHooks({nullptr, &PauseAtRandom});
    for (const int order : {1, 3, 10, 30, kLongest}) {
        const Filters f(order);
        for (const TWLSigExtMode mode : kModes) {
            for (const bool inverse : {false, true}) {
                for (const int levels : {1, 2, 12}) {
                    const std::vector<Extended> input =
                        RandomValues(rng, kSize, order == 3 ? 3 : 0);
                    const std::vector<Extended> expected =
                        PlainLevels(input, levels, inverse, f, mode);
                    EXPECT_TRUE(SameBits(expected,
                                         FastLevels(input, levels, inverse, f, mode, {0, 256, 1})))
                        << "order " << order << ", mode " << static_cast<int>(mode)
                        << (inverse ? ", inverse" : ", forward") << ", levels " << levels;
                }
            }
        }
    }
    QTX::SetTeamHooks({});
}

// A helper held back until the calling thread has started a given number
// of blocks, or for good.
std::atomic<int> gCallerBlocks{0};
std::atomic<int> gHoldUntil{0};
std::atomic<bool> gReleased{false};
void CountCallerBlocks(bool byCaller) {
    if (byCaller) gCallerBlocks.fetch_add(1, std::memory_order_relaxed);
}
bool JoinLate() {
    while (gCallerBlocks.load(std::memory_order_relaxed) < gHoldUntil.load() && !gReleased.load())
        std::this_thread::yield();
    return true;
}
bool NeverJoin() { return false; }

TEST(SharedCalls, AHelperThatComesLateOrNeverStopsNoCall) {
    constexpr int kSize = 1 << 13;
    std::mt19937_64 rng(23);
    const Filters f(10);
    const std::vector<Extended> input = RandomValues(rng, kSize);
    const QTX::StepSharing sharing{0, 1024, 1};
    // The blocks of one call, counted once.
    QTX::CollectTeamTimes(true);
    QTX::TakeTeamTimes(true);
    QTX::TakeTeamTimes(false);
    FastLevels(input, 13, false, f, wseWrap, sharing);
    QTX::CollectTeamTimes(false);
    const long long blocks = QTX::TakeTeamTimes(true).blocks + QTX::TakeTeamTimes(false).blocks;

    for (const bool inverse : {false, true}) {
        const std::vector<Extended> expected = PlainLevels(input, 13, inverse, f, wseSymmetric);
        for (bool (*const join)() : {&JoinLate, &NeverJoin}) {
            gCallerBlocks = 0;
            gReleased = false;
            gHoldUntil = static_cast<int>(blocks * 9 / 10);
            QTX::SetTeamHooks({join, &CountCallerBlocks});
            const std::vector<Extended> actual =
                FastLevels(input, 13, inverse, f, wseSymmetric, sharing);
            gReleased = true;
            QTX::SetTeamHooks({});
            EXPECT_TRUE(SameBits(expected, actual))
                << (inverse ? "inverse" : "forward") << (join == &NeverJoin ? ", never" : ", late");
        }
    }
}

// The CPUs of the calling thread's mask, at most `count` of them.
cpu_set_t FirstCpus(const cpu_set_t& mask, int count) {
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (!CPU_ISSET(cpu, &mask)) continue;
        CPU_SET(cpu, &narrowed);
        ++taken;
    }
    return narrowed;
}

TEST(UsableCpus, AreThoseOfTheAffinityMask) {
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(QTX::UsableCpuCount(), CPU_COUNT(&mask));
    for (const int count : {1, 2}) {
        if (CPU_COUNT(&mask) < count) continue;
        const cpu_set_t narrowed = FirstCpus(mask, count);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        EXPECT_EQ(QTX::UsableCpuCount(), count);
        EXPECT_EQ(QTX::StepThreads(1 << 20, 20, {0}), count);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
}

// Four components on four threads each, all at once, on two CPUs (or one):
// sixteen threads that want to run on two, whose blocks wait for each
// other's. Every call finishes with its own bits.
TEST(SharedCalls, ComponentsWithMoreThreadsThanCpusAllFinish) {
    constexpr int kSize = 1 << 16;
    constexpr int kComponents = 4;
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    // Threads started from here on, the engine's pool threads among them,
    // inherit the narrowed mask.
    const cpu_set_t two = FirstCpus(mask, 2);
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

    std::mt19937_64 rng(24);
    std::vector<std::vector<double>> inputs(kComponents);
    std::vector<std::vector<Extended>> expected(kComponents);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int c = 0; c < kComponents; ++c) {
        for (int i = 0; i < kSize; ++i) inputs[c].push_back(unit(rng));
        TWavelet1D w;
        w.SetSize(kSize);
        w.SetOrder(2 + 4 * c);
        w.SetThreads(1);
        for (int i = 0; i < kSize; ++i) w.SetElement(i + 1, inputs[c][i]);
        w.TransformLevels(16, false);
        expected[c].assign(w.Data().begin(), w.Data().end());
        w.InverseLevels(16);
        expected[c].insert(expected[c].end(), w.Data().begin(), w.Data().end());
    }
    std::vector<std::vector<Extended>> results(kComponents);
    std::vector<std::thread> callers;
    for (int c = 0; c < kComponents; ++c) {
        callers.emplace_back([&, c] {
            TWavelet1D w;
            w.SetSize(kSize);
            w.SetOrder(2 + 4 * c);
            w.SetThreads(4);
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < kSize; ++i) w.SetElement(i + 1, inputs[c][i]);
                w.TransformLevels(16, false);
                std::vector<Extended> result(w.Data().begin(), w.Data().end());
                w.InverseLevels(16);
                result.insert(result.end(), w.Data().begin(), w.Data().end());
                if (round == 0 || !SameBits(expected[c], result)) results[c] = result;
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    for (int c = 0; c < kComponents; ++c)
        EXPECT_TRUE(SameBits(expected[c], results[c])) << "component " << c;
}

}  // namespace
