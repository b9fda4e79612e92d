/*
 * Times full forward plus inverse transforms and prints how the threads split that time between
 * computing, spinning and sleeping. PrintTeamTimes writes the header, then PrintCase runs one size
 * and order per row. The totals are reached through free functions, not through the transform
 * object, so the order matters: drain them, switch collection on, run the loop, switch it off,
 * then take the caller's and the helpers' totals.
 */
#include "team_times_bench.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "QTX_block_team.h"
#include "QTX_team_hooks.h"
#include "QTX_wavelet.h"

namespace {

struct Case {
    int log2Size;
    int order;
};
constexpr Case kCases[] = {{16, 10}, {20, 10}, {20, 2}, {23, 10}};

void PrintCase(const Case& c) {
    TWavelet1D w;
    w.SetSize(1 << c.log2Size);
    w.SetOrder(c.order);
    w.SetThreads(0);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 1; i <= w.Size(); ++i) w.SetElement(i, value(rng));
    // One untimed pair first, so that first-use costs such as mapping scratch memory stay out of
    // the measured calls.
    w.TransformLevels(c.log2Size, false);
    w.TransformLevels(c.log2Size, true);
    // About a second of calls.
    const int calls = std::max(2, 1 << std::max(0, 26 - c.log2Size));
    // Both results are dropped on purpose: these takes are there so that earlier counts do not
    // enter this row.
    QTX::TakeTeamTimes(true);
    QTX::TakeTeamTimes(false);
    QTX::CollectTeamTimes(true);
    const auto start = std::chrono::steady_clock::now();
    // That gives 1024 calls at 2^16, 64 at 2^20 and 8 at 2^23.
    for (int i = 0; i < calls; ++i) {
        w.TransformLevels(c.log2Size, false);
        w.TransformLevels(c.log2Size, true);
    }
    const double wallNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    QTX::CollectTeamTimes(false);
    const QTX::TeamTimes caller = QTX::TakeTeamTimes(true);
    const QTX::TeamTimes helpers = QTX::TakeTeamTimes(false);
    const int threads = QTX::UsableCpuCount();
    const double perCall = wallNs / calls;
    // Shares of the wall time of all threads together.
    const double all = perCall * threads;
    // Totals cover the whole loop, so they are divided by the calls first. With 4 threads and 1 ms
    // a call, 16 ms of computing over 8 calls is 2 of 4 ms: 50%.
    const auto share = [&](long long ns) { return 100.0 * static_cast<double>(ns) / calls / all; };
    const long long compute = caller.computeNs + helpers.computeNs;
    const long long spin = caller.spinNs + helpers.spinNs;
    const long long sleep = caller.sleepNs + helpers.sleepNs;
    // Each call holds two transforms, hence the extra division of the joins by 2. The std::max
    // guards keep the divisors at 1 or more when no block or join was counted.
    std::printf(
        "  2^%-3d  %5d  %9.0f  %7.0f%%  %7.0f%%  %7.0f%%  %7.0f%%  %8.1f  %9.1f  %8.1f  %8.0f\n",
        c.log2Size, c.order, perCall / 1000.0, share(compute), share(spin), share(sleep),
        100.0 - share(compute) - share(spin) - share(sleep),
        static_cast<double>(helpers.blocks) /
            std::max(1.0, static_cast<double>(caller.blocks + helpers.blocks)) * 100,
        static_cast<double>(caller.sleeps + helpers.sleeps) / calls,
        static_cast<double>(helpers.joins) / calls / 2,
        static_cast<double>(helpers.joinDelayNs) / std::max(1LL, helpers.joins) / 1000.0);
}

}  // namespace

void PrintTeamTimes() {
    std::printf(
        "\nWhere the time goes: full forward + full inverse, wrap mode, on all %d CPUs; shares of "
        "%d threads x the wall time\n",
        QTX::UsableCpuCount(), QTX::UsableCpuCount());
    // The column widths match the row format in PrintCase; change both together.
    std::printf("  %5s  %5s  %9s  %8s  %8s  %8s  %8s  %8s  %9s  %8s  %8s\n", "size", "order",
                "us a call", "blocks", "spin", "asleep", "rest", "helpers%", "sleeps/c", "joined",
                "join us");
    for (const Case& c : kCases) PrintCase(c);
    std::printf(
        "  (blocks: computing a block; spin and asleep: waiting for a neighbour's block; rest: "
        "the steps too short to share, the caller's own work between them, and helpers not yet "
        "come or gone back; helpers%%: the blocks the helpers did; joined: helpers that took part "
        "in a call, on average; join us: from the call's start to a helper's first block)\n");
}
