#include "filter_length_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "QTX_block_team.h"
#include "QTX_coiflets.h"
#include "QTX_filter_families.h"
#include "QTX_step_kernel.h"
#include "QTX_step_scratch.h"
#include "QTX_transform_levels.h"
#include "QTX_wavelet.h"

namespace {

struct BenchFilter {
    const char* name;
    std::vector<Extended> low;
    std::vector<Extended> high;
};

BenchFilter Db30() {
    TWavelet1D w;
    w.SetOrder(30);
    return {"db30",
            {w.LowPass().begin(), w.LowPass().end()},
            {w.HighPass().begin(), w.HighPass().end()}};
}

BenchFilter LongFilter() {
    QTX::TFilterPair f = QTX::FamilyFilters("coif", QTX::kMaxCoifletOrder);
    return {kLongFilterName, std::move(f.LowPass), std::move(f.HighPass)};
}

// Products of one full forward and one full inverse over 2^log2Size values:
// each level's L values meet every tap once in each of the two sums of a
// pair, L * taps, in each direction.
double ProductsPerRun(int log2Size, int taps) {
    std::int64_t products = 0;
    for (std::int64_t length = std::int64_t{1} << log2Size; length >= 2; length /= 2)
        products += 2 * length * taps;
    return static_cast<double>(products);
}

// As the component runs its levels, with the same scratch kept between calls.
void FilterLength(benchmark::State& state, const BenchFilter& filter, int threads) {
    const int size = 1 << kFilterLengthLog2Size;
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Extended> input(static_cast<std::size_t>(size));
    for (Extended& x : input) x = static_cast<Extended>(value(rng));
    std::vector<Extended> data = input;
    QTX::StepScratch scratch;
    const QTX::StepSharing sharing{threads};
    const auto run = [&] {
        // The input again each time: a pair of energy 2 (102 taps) doubles
        // the values with every level of each direction, and after a few
        // round trips the sums would run on beyond the double range.
        std::copy(input.begin(), input.end(), data.begin());
        QTX::TransformLevelsFast(data.data(), size, kFilterLengthLog2Size, false, filter.low,
                                 filter.high, wseWrap, sharing, scratch);
        QTX::TransformLevelsFast(data.data(), size, kFilterLengthLog2Size, true, filter.low,
                                 filter.high, wseWrap, sharing, scratch);
    };
    run();  // untimed: the scratch is then mapped and faulted in
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(data.data());
    }
}

double NsPerProduct(const MedianCollector& medians, const char* filter, int taps, int threads) {
    const double ns = medians.MedianNs(FilterLengthBenchmarkName(filter, threads));
    return ns < 0 ? -1.0 : ns / ProductsPerRun(kFilterLengthLog2Size, taps);
}

}  // namespace

std::string FilterLengthBenchmarkName(const char* filter, int threads) {
    return std::string("taps/filter:") + filter +
           "/threads:" + (threads == 0 ? std::string("all") : std::to_string(threads)) +
           "/size:2^" + std::to_string(kFilterLengthLog2Size);
}

void RegisterFilterLengthBenchmarks() {
    // Kept for the whole run: the benchmarks hold references to them.
    static const BenchFilter filters[] = {Db30(), LongFilter()};
    for (const int threads : kFilterLengthThreadCounts)
        for (const BenchFilter& filter : filters)
            benchmark::RegisterBenchmark(FilterLengthBenchmarkName(filter.name, threads).c_str(),
                                         [&filter, threads](benchmark::State& state) {
                                             FilterLength(state, filter, threads);
                                         })
                ->Unit(benchmark::kNanosecond)
                ->UseRealTime()
                ->MinTime(0.2)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
}

void PrintFilterLengthTable(const MedianCollector& medians) {
    std::printf(
        "\nFilter length: full forward + full inverse at 2^%d, wrap mode, ns per product "
        "(taps x samples x 2 a level)\n",
        kFilterLengthLog2Size);
    std::printf("  %7s  %14s  %14s  %18s\n", "threads", "db30, 60 taps", "102 taps",
                "102 / 60 per product");
    for (const int threads : kFilterLengthThreadCounts) {
        const double db30 = NsPerProduct(medians, "db30", 60, threads);
        const double longer = NsPerProduct(medians, kLongFilterName, QTX::kMaxTaps, threads);
        char ratio[32] = "-";
        if (db30 > 0 && longer > 0) std::snprintf(ratio, sizeof ratio, "%.3f", longer / db30);
        const std::string count =
            threads == 0 ? "all " + std::to_string(QTX::UsableCpuCount()) : std::to_string(threads);
        std::printf("  %7s  %14.4f  %14.4f  %18s\n", count.c_str(), db30, longer, ratio);
    }
    std::printf("  (102 taps: %s)\n", kLongFilterName);
}
