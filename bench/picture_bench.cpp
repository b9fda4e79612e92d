// basisdump's picture: a 618 x 473 PNG of one basis function at 2^14, 2^20
// and 2^23 samples, from the samples to the encoded file (the chart's
// display list, its fit, the painting and the PNG encoder). The time should
// grow no faster than the samples: 2^23 within 10 times 2^20.

#include "picture_bench.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "basis_display.h"
#include "basis_function.h"
#include "chart_export.h"
#include "plotchart.h"
#include "viewer_chart.h"

namespace {

constexpr int kPictureLog2Sizes[] = {14, 20, 23};

// Seconds per picture of each repetition, by log2 of the sample count.
std::map<int, std::vector<double>>& Seconds() {
    static std::map<int, std::vector<double>> seconds;
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Picture(benchmark::State& state, int log2) {
    // A wavelet of the coarsest level spans all samples, so the curve
    // crosses every column of the plot area.
    BasisRequest request;
    request.order = 4;
    request.index = 3;
    request.size = 1 << log2;
    request.levels = log2;
    const BasisFunction basis = SynthesiseBasis(request);

    TPlotChart chart;
    chart.resize(618, 473);
    ApplyViewerChartSettings(chart, request.size);
    QByteArray png;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PlotSamples(chart, basis.values);
        png.clear();
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        WriteChartPng(chart, out);
        benchmark::DoNotOptimize(png.data());
        Seconds()[log2].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

void PrintPictureTable() {
    const auto& seconds = Seconds();
    if (seconds.empty()) return;
    std::printf("\nPicture: basisdump's 618x473 PNG from the samples (median per picture)\n");
    std::printf("  %8s  %12s  %14s\n", "samples", "ms", "ns per sample");
    for (const auto& [log2, runs] : seconds)
        std::printf("  %6s%-2d  %12.1f  %14.2f\n", "2^", log2, Median(runs) * 1e3,
                    Median(runs) * 1e9 / static_cast<double>(1 << log2));
    if (seconds.count(20) && seconds.count(23))
        std::printf("  2^23 / 2^20: %.2f (target at most 10)\n",
                    Median(seconds.at(23)) / Median(seconds.at(20)));
}

void RegisterPictureBenchmarks() {
    for (const int log2 : kPictureLog2Sizes)
        benchmark::RegisterBenchmark(("picture/png/" + std::to_string(log2)).c_str(), Picture, log2)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(log2 < 20 ? 20 : 1)
            ->Repetitions(5);
}
