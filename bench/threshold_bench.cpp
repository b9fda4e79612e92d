/*
 * Times one forward step followed by one inverse step over a range of lengths and thread counts,
 * and prints each count's speed-up over a single thread. The benchmarks must be registered before
 * the run and the table printed after it, because the table only reads collected medians. Both
 * sides build their names with the same function, which is how a row finds its measurement.
 */
#include "threshold_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "QTX_step_scratch.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"

namespace {

constexpr int kOrder = 10;
constexpr int kFirstLog2Length = 10;
constexpr int kLastLog2Length = 18;
// The 1 has to stay in this list: it is the baseline of every speed-up, and without its median the
// table is not printed.
constexpr int kThreadCounts[] = {1, 2, 4};

std::string ThresholdBenchmarkName(int log2Length, int threads) {
    return "threshold/length:2^" + std::to_string(log2Length) +
           "/threads:" + std::to_string(threads);
}

void StepPair(benchmark::State& state, int log2Length, int threads) {
    TWavelet1D filters;
    filters.SetOrder(kOrder);
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Extended> data(std::size_t{1} << log2Length);
    for (Extended& x : data) x = value(rng);
    // Every count splits: no share is too small.
    const QTX::StepSharing sharing{threads, 1, 1};
    QTX::StepScratch scratch;
    const int length = 1 << log2Length;
    // The inverse step undoes the forward one up to rounding, so the values keep their size
    // however many iterations run on the same buffer.
    auto pair = [&] {
        QTX::TransformStepFast(data.data(), length, filters.LowPass(), filters.HighPass(), wseWrap,
                               false, sharing, &scratch);
        QTX::TransformStepFast(data.data(), length, filters.LowPass(), filters.HighPass(), wseWrap,
                               true, sharing, &scratch);
    };
    pair();  // the scratch mapped and faulted in, the pool's threads started
    for (auto _ : state) {
        pair();
        benchmark::DoNotOptimize(data.data());
    }
}

}  // namespace

void RegisterThresholdBenchmarks() {
    for (int log2Length = kFirstLog2Length; log2Length <= kLastLog2Length; ++log2Length)
        for (const int threads : kThreadCounts)
            benchmark::RegisterBenchmark(ThresholdBenchmarkName(log2Length, threads).c_str(),
                                         StepPair, log2Length, threads)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime()
                ->MinTime(0.1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
}

void PrintThresholdTable(const MedianCollector& medians) {
    // A negative median means the benchmark did not run or failed. Only the shortest length on one
    // thread is tested, so a filter that leaves it out suppresses the whole table.
    if (medians.MedianNs(ThresholdBenchmarkName(kFirstLog2Length, 1)) < 0) return;
    std::printf(
        "\nSharing a step: one forward + one inverse step, order %d, wrap mode, every count "
        "split\n",
        kOrder);
    std::printf("  %6s  %7s  %10s  %20s  %8s\n", "length", "threads", "us a pair",
                "work per thread", "speed-up");
    const long long taps = 2 * kOrder;
    for (int log2Length = kFirstLog2Length; log2Length <= kLastLog2Length; ++log2Length) {
        const double one = medians.MedianNs(ThresholdBenchmarkName(log2Length, 1));
        for (const int threads : kThreadCounts) {
            const double ns = medians.MedianNs(ThresholdBenchmarkName(log2Length, threads));
            const long long products =
                QTX::StepWork(1 << log2Length, static_cast<int>(taps)) / threads;
            // At 80 us on one thread and 25 us on four, the speed-up reads 3.20. If either median
            // is missing, it reads 0.00.
            std::printf("  2^%-4d  %7d  %10.1f  %20lld  %8.2f\n", log2Length, threads, ns * 1e-3,
                        products, ns > 0 && one > 0 ? one / ns : 0.0);
        }
    }
    std::printf(
        "  (work: products, and %d for each sample; the engine shares a step only where each "
        "thread gets at least %lld of it, and only from %d values on)\n",
        QTX::kSampleProducts, static_cast<long long>(QTX::kMinBlockProducts),
        QTX::kMinSharedLength);
}
