// The split of Extended samples into the double pairs the x87 kernel reads:
// the x87 unit's split of one value at a time (SplitOnX87 with the
// FitsDoublePair check), against LoadPairs and each set of integer loops
// beneath it that the CPU runs (SSE2, AVX2, AVX-512), over a stretch that
// stays in the first-level cache (2^10 values, 16 KiB in, 16 KiB out) and
// one that does not (2^17). Values near 1, all of which fit. The counter
// s_per_value is the time of one value (printed with its prefix: 1.2n is
// 1.2 ns).
//
//   build/release/bench/basisview_pair_split_bench [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "QTX_exact_arithmetic.h"
#include "QTX_pair_split.h"
#include "QTX_step_kernel.h"

namespace {

std::vector<Extended> Samples(int count) {
    std::mt19937_64 rng(20270102);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Extended> values(static_cast<std::size_t>(count));
    for (Extended& v : values) v = static_cast<Extended>(unit(rng)) * (1.0L + 0x1p-60L);
    return values;
}

bool SplitEachOnX87(const Extended* data, QTX::ScratchSlot* cells, int count) {
    bool exact = true;
    for (int i = 0; i < count; ++i) {
        exact &= QTX::FitsDoublePair(data[i]);
        QTX::SplitOnX87(data[i], cells[i].pair);
    }
    return exact;
}

using Loops = bool (*)(const Extended* data, QTX::ScratchSlot* cells, int count);

bool EntryPoint(const Extended* data, QTX::ScratchSlot* cells, int count) {
    return QTX::LoadPairs(data, cells, count, false, 0, count);
}

void Split(benchmark::State& state, Loops loops) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<Extended> data = Samples(count);
    std::vector<QTX::ScratchSlot> cells(static_cast<std::size_t>(count));
    QTX::ExactArithmetic exact;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loops(data.data(), cells.data(), count));
        benchmark::ClobberMemory();
    }
    state.counters["s_per_value"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Register(const char* name, Loops loops) {
    benchmark::RegisterBenchmark(name, Split, loops)->Arg(1 << 10)->Arg(1 << 17);
}

}  // namespace

int main(int argc, char** argv) {
    Register("x87_split", SplitEachOnX87);
    Register("LoadPairs", EntryPoint);
    for (const QTX::PairSplitLoops& loops : QTX::PairSplitLoopsOfThisCpu())
        Register(loops.units, loops.loadPairs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
