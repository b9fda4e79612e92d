// The benchmark suite's entry: runs every benchmark (Google Benchmark's
// command-line flags apply, e.g. --benchmark_filter), then prints the
// medians and ratios as short tables, the machine's capacity (what its CPUs
// do alone and all at once), and the peak memory of a transform at 2^23
// measured in a fresh process.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QTX_block_team.h"
#include "application.h"
#include "capacity_bench.h"
#include "median_table.h"
#include "picture_bench.h"
#include "threshold_bench.h"
#include "transform_bench.h"
#include "update_bench.h"

namespace {

std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    return "unknown CPU";
}

// "12.3" or "-" for a benchmark that did not run.
std::string Cell(double value, const char* format = "%.2f") {
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Ratio(double numerator, double denominator) {
    if (numerator < 0 || denominator <= 0) return "-";
    return Cell(numerator / denominator);
}

void PrintUpdateTable(const MedianCollector& medians) {
    std::printf(
        "\nUpdate: ShowWavelet with the chart's repaint, shown 618x538 window (offscreen)\n");
    std::printf("  %5s  %18s  %30s\n", "order", "median per update",
                "updates/s, SBarCoeff 1...1024");
    for (const int order : kUpdateOrders) {
        const double update = medians.MedianNs(UpdateBenchmarkName(order));
        const double sweep = medians.MedianNs(SweepBenchmarkName(order));
        const double perSecond = sweep > 0 ? kCoefficientPositions / (sweep * 1e-9) : -1.0;
        std::printf("  %5d  %15s ms  %30s\n", order,
                    Cell(update > 0 ? update * 1e-6 : -1.0, "%.3f").c_str(),
                    Cell(perSecond, "%.0f").c_str());
    }
}

void PrintTransformTable(const MedianCollector& medians) {
    std::printf(
        "\nWhole transform: full forward + full inverse, wrap mode, ns per sample, engine on one "
        "thread\n");
    std::printf("  %5s  %5s  %8s  %8s  %9s  %10s  %14s\n", "size", "order", "engine", "GSL",
                "literal", "engine/GSL", "engine/literal");
    for (const int log2Size : kTransformLog2Sizes) {
        const double size = static_cast<double>(1 << log2Size);
        for (const int order : kTransformOrders) {
            auto perSample = [&](Peer peer) {
                const double ns = medians.MedianNs(TransformBenchmarkName(peer, log2Size, order));
                return ns < 0 ? -1.0 : ns / size;
            };
            const double engine = perSample(Peer::Engine);
            const double gsl = PeerHasOrder(Peer::Gsl, order) ? perSample(Peer::Gsl) : -1.0;
            const double literal = perSample(Peer::Literal);
            std::printf("  2^%-3d  %5d  %8s  %8s  %9s  %10s  %14s\n", log2Size, order,
                        Cell(engine).c_str(), Cell(gsl).c_str(), Cell(literal).c_str(),
                        Ratio(engine, gsl).c_str(), Ratio(engine, literal).c_str());
        }
    }
    std::printf(
        "  (GSL: double precision, orders up to 10; literal: the plain tap loop in Extended)\n");
}

void PrintScalingTable(const MedianCollector& medians) {
    const int all = QTX::UsableCpuCount();
    std::printf(
        "\nThread scaling: full forward + full inverse, wrap mode, ns per sample; %d threads are "
        "all\n",
        all);
    std::printf("  %5s  %5s  %7s  %8s  %11s  %10s  %10s\n", "size", "order", "threads", "engine",
                "GSL 1 thr.", "engine/GSL", "efficiency");
    for (const int log2Size : kScalingLog2Sizes) {
        const double size = static_cast<double>(1 << log2Size);
        for (const int order : kTransformOrders) {
            auto perSample = [&](const std::string& name) {
                const double ns = medians.MedianNs(name);
                return ns < 0 ? -1.0 : ns / size;
            };
            const double one = perSample(TransformBenchmarkName(Peer::Engine, log2Size, order));
            const double gsl = PeerHasOrder(Peer::Gsl, order)
                                   ? perSample(TransformBenchmarkName(Peer::Gsl, log2Size, order))
                                   : -1.0;
            std::vector<std::pair<int, double>> rows{{1, one}};
            for (const int threads : kScalingThreadCounts)
                rows.emplace_back(threads == 0 ? all : threads,
                                  perSample(ScalingBenchmarkName(threads, log2Size, order)));
            for (const auto& [threads, engine] : rows) {
                const double efficiency =
                    engine > 0 && one > 0 ? one / (engine * threads) : -1.0;
                std::printf("  2^%-3d  %5d  %7d  %8s  %11s  %10s  %9s%%\n", log2Size, order,
                            threads, Cell(engine).c_str(), Cell(gsl).c_str(),
                            Ratio(engine, gsl).c_str(), Cell(efficiency * 100, "%.0f").c_str());
            }
        }
    }
    std::printf("  (efficiency: time on one thread / (time on n threads x n))\n");
}

// Whether --benchmark_filter, read as Google Benchmark reads it (a regular
// expression, "-" in front to exclude), lets the capacity measurement run.
bool FilterWantsCapacity() {
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all") return true;
    const bool exclude = filter.front() == '-';
    if (exclude) filter.erase(0, 1);
    try {
        const bool match =
            std::regex_search(kCapacityFilterWord, std::regex(filter, std::regex::extended));
        return match != exclude;
    } catch (const std::regex_error&) {
        return false;
    }
}

void PrintMachineCapacity(const MachineCapacity& capacity) {
    std::printf(
        "\nMachine capacity: the engine's one-thread step of 2^%d values, order %d, forward and "
        "inverse in turn, on each CPU's own data in its caches; ns per sample, best batch of %d "
        "steps in %d rounds of %d batches\n",
        capacity.log2Length, capacity.order, capacity.stepsPerBatch, capacity.rounds,
        capacity.batches);
    if (capacity.cpus.empty()) {
        std::printf("  (a thread could not be pinned to its CPU: nothing measured)\n");
        return;
    }
    std::printf("  %5s  %8s  %8s\n", "cpu", "alone", "together");
    for (const CpuCapacity& cpu : capacity.cpus)
        std::printf("  %5d  %8.2f  %8.2f\n", cpu.cpu, cpu.aloneNs, cpu.togetherNs);
    const std::size_t count = capacity.cpus.size();
    const double together = capacity.WorkOfFastest(true);
    const double alone = capacity.WorkOfFastest(false);
    auto share = [count](double work) { return work / static_cast<double>(count) * 100; };
    std::printf(
        "  All %zu at once did the work of %.1f of the fastest CPU alone (%.0f %% of %zu); each "
        "alone, one after the other, %.1f (%.0f %% of %zu)\n",
        count, together, share(together), count, alone, share(alone), count);
    std::printf(
        "  (the ceiling of the efficiency column above on all %zu threads: about %.0f %% here, "
        "with its one thread counted as the fastest CPU; transforms that go out to memory share "
        "more than this work does)\n",
        count, share(together));
    std::printf(
        "  (a snapshot of %.1f s; it wanders from run to run on a shared machine. Meanwhile other "
        "processes kept %s CPUs busy on average, and the hypervisor's steal came to %s CPUs)\n",
        capacity.seconds, Cell(capacity.othersBusyCpus, "%.1f").c_str(),
        Cell(capacity.stolenCpus, "%.2f").c_str());
}

// Runs the peak-memory probe in its own process and prints what it found.
void PrintPeakMemory() {
    QProcess probe;
    probe.start(QStringLiteral(BASISVIEW_PEAK_MEMORY_EXE), {});
    if (!probe.waitForFinished(10 * 60 * 1000) || probe.exitCode() != 0) {
        std::printf("\nPeak memory: the probe failed\n");
        return;
    }
    long long buffer = 0;
    long long before = 0;
    long long peak = 0;
    std::sscanf(probe.readAllStandardOutput().constData(), "buffer %lld before %lld peak %lld",
                &buffer, &before, &peak);
    if (buffer <= 0 || peak <= 0) {
        std::printf("\nPeak memory: the probe printed nothing usable\n");
        return;
    }
    const double mib = 1024.0 * 1024.0;
    std::printf("\nPeak memory, forward + inverse at 2^23 (order 10), fresh process:\n");
    std::printf(
        "  peak RSS %.1f MiB = %.2f x the buffer (%.0f MiB); %.1f MiB before the transforms\n",
        peak / mib, static_cast<double>(peak) / static_cast<double>(buffer), buffer / mib,
        before / mib);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterUpdateBenchmarks();
    RegisterTransformBenchmarks();
    RegisterThresholdBenchmarks();
    RegisterPictureBenchmarks();

    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);

    std::printf(
        "BasisView benchmarks on %s, %u cores; medians of 5 runs (3 for the plain loop from 2^20 "
        "on)\n",
        CpuModel().c_str(), std::thread::hardware_concurrency());
    PrintUpdateTable(medians);
    PrintTransformTable(medians);
    PrintScalingTable(medians);
    if (FilterWantsCapacity()) PrintMachineCapacity(MeasureMachineCapacity());
    PrintThresholdTable(medians);
    PrintPeakMemory();
    PrintPictureTable();
    benchmark::Shutdown();
    return 0;
}
