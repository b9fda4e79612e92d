/*
 * Reduces the library's reports to one nanosecond figure per benchmark name. ReportRuns fills the
 * map as results come in, and MedianNs looks figures up in it afterwards.
 */
#include "median_table.h"

#include <cstdio>

bool MedianCollector::ReportContext(const Context&) {
    std::fprintf(stderr, "running benchmarks ");
    return true;
}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            std::fprintf(stderr, "\n%s: %s\n", run.benchmark_name().c_str(),
                         run.error_message.c_str());
            continue;
        }
        // A benchmark that runs once reports no aggregate; its one run is the median.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single) continue;
        // Brings the run's own time unit to nanoseconds: 5 ms, with a multiplier of 1e3, gives 5 *
        // 1e9 / 1e3 = 5e6. A later result under the same function name replaces the earlier one.
        medians_[run.run_name.function_name] =
            run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        std::fputc('.', stderr);
    }
}

void MedianCollector::Finalize() { std::fprintf(stderr, " done\n"); }

double MedianCollector::MedianNs(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? -1.0 : found->second;
}
