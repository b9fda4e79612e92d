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
#include "filter_length_bench.h"
#include "median_table.h"
#include "picture_bench.h"
#include "team_times_bench.h"
#include "threshold_bench.h"
#include "transform_bench.h"
#include "update_bench.h"

namespace {

// Scans for the first line that starts with "model name", so on a machine with several CPUs the
// first one listed names them all. If the file cannot be opened or has no such line, the loop ends
// without a match and the fallback text is returned.
std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test that does not scan the rest.
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            // Skips the colon and the blank after it.
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    return "unknown CPU";
}

// "12.3" or "-" for a benchmark that did not run.
std::string Cell(double value, const char* format = "%.2f") {
    // Negative is the mark for "no figure" throughout these tables: the helpers below hand on -1.0
    // and it turns into a dash here. Zero is not negative and prints as a number.
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Unlike Cell, this also refuses a zero denominator, so no row can show inf or nan from a division
// by zero. Ratio(3.0, 12.0) gives "0.25"; Ratio(3.0, -1.0), with the second benchmark filtered
// out, gives "-".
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
        // One sweep steps through all kCoefficientPositions, so the rate is positions over
        // seconds: a median of 2e9 ns is 2 s and gives kCoefficientPositions / 2 updates a second.
        // The guard also keeps a sweep that did not run from being divided by.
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
            // The median covers a forward and an inverse transform together, and is divided by the
            // number of samples once, not twice. The figures are therefore per sample for the
            // round trip, as in the scaling table.
            auto perSample = [&](Peer peer) {
                const double ns = medians.MedianNs(TransformBenchmarkName(peer, log2Size, order));
                return ns < 0 ? -1.0 : ns / size;
            };
            const double engine = perSample(Peer::Engine);
            // Asks first whether the peer offers this order, so that no benchmark name is looked
            // up for a combination it does not have; the cell and its ratio then show a dash.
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

// One row of the scaling table: ns per sample, -1 where it did not run.
struct ScalingRow {
    // The real number of threads, never the 0 that stands for "all" in kScalingThreadCounts; the
    // efficiency is divided by it.
    int threads;
    double engine;
};

// Looks a benchmark up by its full name, so the name has to come from the same function that
// registered it. A missing median stays -1 rather than becoming a small negative fraction.
double PerSample(const MedianCollector& medians, const std::string& name, int log2Size) {
    const double ns = medians.MedianNs(name);
    return ns < 0 ? -1.0 : ns / static_cast<double>(1 << log2Size);
}

// The first row is the one-thread run, taken from the transform benchmarks and not from the
// scaling ones. Callers rely on that position: they pass rows.front().engine as the base of every
// speed-up, so a filter that drops this benchmark leaves the speed-ups of all rows as dashes.
std::vector<ScalingRow> ScalingRows(const MedianCollector& medians, int log2Size, int order) {
    const int all = QTX::UsableCpuCount();
    std::vector<ScalingRow> rows{
        {1, PerSample(medians, TransformBenchmarkName(Peer::Engine, log2Size, order), log2Size)}};
    for (const int threads : kScalingThreadCounts)
        rows.push_back(
            {threads == 0 ? all : threads,
             PerSample(medians, ScalingBenchmarkName(threads, log2Size, order), log2Size)});
    return rows;
}

double GslPerSample(const MedianCollector& medians, int log2Size, int order) {
    return PeerHasOrder(Peer::Gsl, order)
               ? PerSample(medians, TransformBenchmarkName(Peer::Gsl, log2Size, order), log2Size)
               : -1.0;
}

// The work of the fastest CPU that all of them did together in this run,
// in the caches and from memory (0: not measured); the share of the
// machine a transform on all of them got is its speed-up over one thread
// divided by that.
struct Capacities {
    double inCaches = 0;
    double fromMemory = 0;
};

// Here one is the engine's one-thread time and gsl the peer's, both in ns per sample. With one =
// 12, row.engine = 1.5 and 16 threads out of 16, the speed-up is 8 and the efficiency 50 %;
// against a capacity of 10 in the caches, the machine column shows 80 %.
void PrintScalingRow(int log2Size, int order, const ScalingRow& row, double one, double gsl,
                     Capacities capacity) {
    const int all = QTX::UsableCpuCount();
    const double speedUp = row.engine > 0 && one > 0 ? one / row.engine : -1.0;
    const double efficiency = speedUp > 0 ? speedUp / row.threads : -1.0;
    // The capacity was measured with every CPU busy, so it is a fair divisor only for the row that
    // uses all threads. Other rows, and runs without a measured capacity (work 0), get a dash.
    const auto share = [&](double work) {
        return speedUp > 0 && work > 0 && row.threads == all ? speedUp / work * 100 : -1.0;
    };
    // Each percent sign takes one column, so the widths 9, 8 and 7 here line up with 10, 9 and 8
    // in PrintScalingHeader; change the two together. A missing efficiency arrives as -100, still
    // negative, and so still prints as a dash.
    std::printf("  2^%-3d  %5d  %7d  %8s  %11s  %10s  %8s  %9s%%  %8s%%  %7s%%\n", log2Size, order,
                row.threads, Cell(row.engine).c_str(), Cell(gsl).c_str(),
                Ratio(row.engine, gsl).c_str(), Cell(speedUp).c_str(),
                Cell(efficiency * 100, "%.0f").c_str(),
                Cell(share(capacity.inCaches), "%.0f").c_str(),
                Cell(share(capacity.fromMemory), "%.0f").c_str());
}

void PrintScalingHeader() {
    std::printf("  %5s  %5s  %7s  %8s  %11s  %10s  %8s  %10s  %9s  %8s\n", "size", "order",
                "threads", "engine", "GSL 1 thr.", "engine/GSL", "speed-up", "efficiency",
                "machine", "memory");
}

void PrintScalingTable(const MedianCollector& medians, Capacities capacity) {
    std::printf(
        "\nThread scaling: full forward + full inverse, wrap mode, ns per sample; %d threads are "
        "all\n",
        QTX::UsableCpuCount());
    PrintScalingHeader();
    for (const int log2Size : kScalingLog2Sizes) {
        for (const int order : kTransformOrders) {
            const std::vector<ScalingRow> rows = ScalingRows(medians, log2Size, order);
            const double gsl = GslPerSample(medians, log2Size, order);
            for (const ScalingRow& row : rows)
                PrintScalingRow(log2Size, order, row, rows.front().engine, gsl, capacity);
        }
    }
    std::printf(
        "  (speed-up: over the engine on one thread; efficiency: speed-up / threads; machine: "
        "speed-up on all threads / the work of the fastest CPU that all of them did together in "
        "this run (the capacity below), the share of the machine the transform got; memory: the "
        "same against the work the CPUs did together from memory)\n");
}

// The rows the engine's targets are read from, once more at the end.
void PrintHeadlineRows(const MedianCollector& medians, Capacities capacity) {
    std::printf(
        "\nHeadline rows (each figure the median of 5 runs of this run; machine and memory: the "
        "share of the capacities measured in this run, in the caches and from memory)\n");
    PrintScalingHeader();
    const int all = QTX::UsableCpuCount();
    // Each pair has to be a size and order that the transform and scaling benchmarks register; one
    // that is not would print a row of dashes.
    constexpr struct {
        int log2Size;
        int order;
    } kHeadlines[] = {{14, 2}, {14, 10}, {14, 30}, {16, 10}, {20, 2}, {20, 10}, {23, 10}};
    for (const auto& h : kHeadlines) {
        const std::vector<ScalingRow> rows = ScalingRows(medians, h.log2Size, h.order);
        const double gsl = GslPerSample(medians, h.log2Size, h.order);
        for (const ScalingRow& row : rows)
            if (row.threads == 1 || row.threads == all)
                PrintScalingRow(h.log2Size, h.order, row, rows.front().engine, gsl, capacity);
    }
}

// Whether --benchmark_filter, read as Google Benchmark reads it (a regular
// expression, "-" in front to exclude), lets the capacity measurement run.
bool FilterWantsCapacity() {
    // Holds the flag's value only once benchmark::Initialize has parsed the command line, so this
    // function must be called after it.
    std::string filter = benchmark::GetBenchmarkFilter();
    // These spellings mean "run everything". As a plain regular expression, "all" would not be
    // found in the word "capacity" and would switch the measurement off. The early return also
    // makes front() below valid.
    if (filter.empty() || filter == "." || filter == "all") return true;
    const bool exclude = filter.front() == '-';
    if (exclude) filter.erase(0, 1);
    try {
        // A search, not a full match, so part of the word is enough: "cap" runs the measurement.
        // With exclusion the result flips: "-capacity" matches and gives false, while "-taps" does
        // not match and gives true.
        const bool match =
            std::regex_search(kCapacityFilterWord, std::regex(filter, std::regex::extended));
        return match != exclude;
    } catch (const std::regex_error&) {
        // A pattern that std::regex cannot parse selects nothing, so the measurement is skipped
        // instead of ending the program with an exception.
        return false;
    }
}

void PrintMachineCapacity(const MachineCapacity& capacity) {
    if (capacity.work == CapacityWork::kInCaches)
        std::printf(
            "\nMachine capacity: the engine's one-thread step of 2^%d values, order %d, forward "
            "and inverse in turn, on each CPU's own data in its caches; ns per sample, best batch "
            "of %d steps in %d rounds of %d batches\n",
            capacity.log2Length, capacity.order, capacity.stepsPerBatch, capacity.rounds,
            capacity.batches);
    else
        std::printf(
            "\nMachine capacity from memory: the engine's one-thread full transform of 2^%d "
            "values, order %d, there and back, on each CPU's own buffer; ns per sample, best "
            "batch of %d transforms in %d rounds of %d batches\n",
            capacity.log2Length, capacity.order, capacity.stepsPerBatch, capacity.rounds,
            capacity.batches);
    // Has to come before the sums below: without CPUs, share() would divide by a count of zero.
    if (capacity.cpus.empty()) {
        std::printf("  (a thread could not be pinned to its CPU: nothing measured)\n");
        return;
    }
    std::printf("  %5s  %8s  %8s\n", "cpu", "alone", "together");
    for (const CpuCapacity& cpu : capacity.cpus)
        std::printf("  %5d  %8.2f  %8.2f\n", cpu.cpu, cpu.aloneNs, cpu.togetherNs);
    const std::size_t count = capacity.cpus.size();
    // Two CPUs that take 1.0 and 2.0 ns alone, and 2.0 ns each together, are worth 1/1 + 1/2 = 1.5
    // of the fastest one after the other (75 %), but 1/2 + 1/2 = 1.0 at once (50 %).
    const double together = capacity.WorkOfFastest(true);
    const double alone = capacity.WorkOfFastest(false);
    auto share = [count](double work) { return work / static_cast<double>(count) * 100; };
    std::printf(
        "  All %zu at once did the work of %.1f of the fastest CPU alone (%.0f %% of %zu); each "
        "alone, one after the other, %.1f (%.0f %% of %zu)\n",
        count, together, share(together), count, alone, share(alone), count);
    if (capacity.work == CapacityWork::kInCaches)
        std::printf(
            "  (the ceiling of the efficiency column above on all %zu threads: about %.0f %% here, "
            "with its one thread counted as the fastest CPU; transforms that go out to memory "
            "share more than this work does)\n",
            count, share(together));
    else
        std::printf(
            "  (the ceiling for transforms whose steps go out to memory: independent ones, one a "
            "CPU, got about %.0f %% of the machine together)\n",
            share(together));
    std::printf(
        "  (a snapshot of %.1f s; it wanders from run to run on a shared machine. Meanwhile other "
        "processes kept %s CPUs busy on average, and the hypervisor's steal came to %s CPUs)\n",
        capacity.seconds, Cell(capacity.othersBusyCpus, "%.1f").c_str(),
        Cell(capacity.stolenCpus, "%.2f").c_str());
}

// The shared transform of the size and order the capacity from memory
// measured, against that many independent one-thread transforms, one a
// CPU, in the same run: a share that does not hang on which CPU the
// one-thread figure happened to be measured on.
void PrintAgainstIndependent(const MedianCollector& medians, const MachineCapacity& fromMemory) {
    const int all = QTX::UsableCpuCount();
    // The capacity figure counts one direction per sample, while the scaling benchmark times both,
    // hence the factor 2. Four CPUs at 8 ns each make 0.5 samples a ns, so 2 ns combined and 4 ns
    // there and back; a shared transform at 5 ns then got 80 % of their work done.
    const double independent = 2 * fromMemory.CombinedTogetherNs();  // there and back
    const double shared =
        PerSample(medians, ScalingBenchmarkName(0, fromMemory.log2Length, fromMemory.order),
                  fromMemory.log2Length);
    // Either side may be missing: the pinning failed, or the filter let the capacity run but not
    // this scaling benchmark. The comparison is then left out without a message.
    if (fromMemory.cpus.empty() || independent <= 0 || shared <= 0) return;
    std::printf(
        "  The transform at 2^%d, order %d, on all %d threads took %.2f ns a sample, there and "
        "back; independent one-thread ones on every CPU together, %.2f: the shared one got %.0f "
        "%% of their work done\n",
        fromMemory.log2Length, fromMemory.order, all, shared, independent,
        100 * independent / shared);
}

// Runs the peak-memory probe in its own process and prints what it found.
void PrintPeakMemory() {
    // Peak resident memory only ever rises within a process, so after the benchmarks above this
    // one could no longer show what a single transform needs.
    QProcess probe;
    probe.start(QStringLiteral(BASISVIEW_PEAK_MEMORY_EXE), {});
    // The limit is ten minutes, in milliseconds. A probe that never started also makes the wait
    // return false, so it ends in the same message as one that ran too long.
    if (!probe.waitForFinished(10 * 60 * 1000) || probe.exitCode() != 0) {
        std::printf("\nPeak memory: the probe failed\n");
        return;
    }
    // All three are byte counts and start at zero because sscanf leaves untouched whatever it
    // could not read: output that stops early leaves peak at 0, which the check below catches.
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
    // Must be set before the application object is built, since Qt chooses its platform plugin
    // then. A value already in the environment wins, so the suite can still be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the flags it knows out of argv; whatever remains is unknown and ends
    // the run before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterUpdateBenchmarks();
    RegisterTransformBenchmarks();
    RegisterThresholdBenchmarks();
    RegisterPictureBenchmarks();
    RegisterFilterLengthBenchmarks();

    // Given to the run as its reporter, it gathers the medians that the tables look up by name
    // afterwards, so it has to outlive the last table.
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);

    std::printf(
        "BasisView benchmarks on %s, %u cores; medians of 5 runs (3 for the plain loop from 2^20 "
        "on)\n",
        CpuModel().c_str(), std::thread::hardware_concurrency());
    PrintUpdateTable(medians);
    PrintTransformTable(medians);
    // Measured right after the transforms, so that the share of the machine
    // compares figures of one sitting.
    const bool capacityWanted = FilterWantsCapacity();
    // When the filter rules the measurement out, the default object has no CPUs; workOf turns that
    // into 0, which the share columns show as a dash.
    const MachineCapacity inCaches =
        capacityWanted ? MeasureMachineCapacity(CapacityWork::kInCaches) : MachineCapacity{};
    const MachineCapacity fromMemory =
        capacityWanted ? MeasureMachineCapacity(CapacityWork::kFromMemory) : MachineCapacity{};
    const auto workOf = [](const MachineCapacity& c) {
        return c.cpus.empty() ? 0.0 : c.WorkOfFastest(true);
    };
    const Capacities work{workOf(inCaches), workOf(fromMemory)};
    PrintScalingTable(medians, work);
    if (capacityWanted) {
        PrintMachineCapacity(inCaches);
        PrintMachineCapacity(fromMemory);
        PrintAgainstIndependent(medians, fromMemory);
        PrintTeamTimes();
    }
    PrintThresholdTable(medians);
    PrintFilterLengthTable(medians);
    PrintPeakMemory();
    PrintPictureTable();
    // Uses the capacities measured earlier instead of measuring anew, so these rows agree with the
    // same rows of the scaling table.
    PrintHeadlineRows(medians, work);
    benchmark::Shutdown();
    return 0;
}
