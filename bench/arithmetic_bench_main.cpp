// One arithmetic's half of scripts/run-bench --arithmetic: the engine's
// whole transform (transform_bench.h's arithmetic rows), built once with
// the x87 engine and once with engine_portable. Prints, after Google
// Benchmark's progress, one line a row for the runner to collect:
//   row <arithmetic> <threads: 1, or all/N> <ns per sample, median of 5 runs>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "QTX_block_team.h"
#include "median_table.h"
#include "transform_bench.h"

int main(int argc, char** argv) {
#ifdef QTX_PORTABLE_ARITHMETIC
    const char* const arithmetic = "portable";
#else
    const char* const arithmetic = "x87";
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterArithmeticBenchmarks();
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    for (const int threads : kArithmeticThreadCounts) {
        const double ns = medians.MedianNs(ArithmeticBenchmarkName(threads));
        const std::string label =
            threads == 0 ? "all/" + std::to_string(QTX::UsableCpuCount()) : std::to_string(threads);
        std::printf("row %s %s %.3f\n", arithmetic, label.c_str(),
                    ns < 0 ? -1.0 : ns / static_cast<double>(1 << kArithmeticLog2Size));
    }
    benchmark::Shutdown();
    return 0;
}
