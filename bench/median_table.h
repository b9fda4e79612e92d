#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps the median of each benchmark's repetitions under the name it was
// registered with, and shows progress as one dot per benchmark on stderr
// (the tables at the end are the output).
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Median wall time per iteration in nanoseconds; negative if the
    // benchmark did not run or reported an error.
    double MedianNs(const std::string& name) const;

private:
    std::map<std::string, double> medians_;
};
