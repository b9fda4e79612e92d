// The portable Extended arithmetic's `sum + a * b` against the x87 unit's
// `sum += a * b`, on one forward step's worth of products: 2^20 samples,
// order 10 (20 taps), the low and the high sum of every output pair, with
// periodic extension. Each peer runs 1, 2 or 4 independent sums at a time:
// one sum is bound by the latency of its chain of additions, more of them
// by throughput. The counter s_per_product is the time of one product and
// sum (printed with its prefix: 2.1n is 2.1 ns); both peers give the same
// bits, which the first run of each loop shape checks.
//
//   build/release/bench/basisview_portable_arithmetic_bench [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "QTX_exact_arithmetic.h"
#include "QTX_extended.h"
#include "QTX_portable_arithmetic.h"
#include "QTX_wavelet.h"

namespace {

constexpr int kLog2Size = 20;
constexpr int kOrder = 10;

struct StepData {
    std::vector<Extended> samples;
    std::vector<Extended> lowPass, highPass;
    std::vector<QTX::PortableExtended> portableSamples, portableLow, portableHigh;
};

std::vector<QTX::PortableExtended> Portable(const std::vector<Extended>& values) {
    std::vector<QTX::PortableExtended> out;
    for (const Extended& v : values) out.push_back(QTX::LoadExtended(&v));
    return out;
}

const StepData& Data() {
    static const StepData data = [] {
        StepData d;
        std::mt19937_64 rng(20240601);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        d.samples.resize(std::size_t{1} << kLog2Size);
        for (Extended& s : d.samples) s = value(rng);
        TWavelet1D filters;
        filters.SetOrder(kOrder);
        d.lowPass.assign(filters.LowPass().begin(), filters.LowPass().end());
        d.highPass.assign(filters.HighPass().begin(), filters.HighPass().end());
        d.portableSamples = Portable(d.samples);
        d.portableLow = Portable(d.lowPass);
        d.portableHigh = Portable(d.highPass);
        return d;
    }();
    return data;
}

// Outputs j, j + 1, ... up to `pairs` of them, their low and high sums
// side by side: 2 * pairs chains.
template <int kPairs>
void X87Step(const StepData& d, std::vector<Extended>& out) {
    const QTX::ExactArithmetic exact;
    const std::size_t mask = d.samples.size() - 1;
    const std::size_t half = d.samples.size() / 2;
    const std::size_t taps = d.lowPass.size();
    for (std::size_t j = 0; j < half; j += kPairs) {
        Extended low[kPairs] = {}, high[kPairs] = {};
        for (std::size_t k = 0; k < taps; ++k) {
            for (int p = 0; p < kPairs; ++p) {
                const Extended s = d.samples[(2 * (j + p) + k) & mask];
                low[p] += d.lowPass[k] * s;
                high[p] += d.highPass[k] * s;
            }
        }
        for (int p = 0; p < kPairs; ++p) {
            out[j + p] = low[p];
            out[half + j + p] = high[p];
        }
    }
}

template <int kPairs>
void PortableStep(const StepData& d, std::vector<QTX::PortableExtended>& out) {
    const std::size_t mask = d.portableSamples.size() - 1;
    const std::size_t half = d.portableSamples.size() / 2;
    const std::size_t taps = d.portableLow.size();
    for (std::size_t j = 0; j < half; j += kPairs) {
        QTX::PortableExtended low[kPairs] = {}, high[kPairs] = {};
        for (std::size_t k = 0; k < taps; ++k) {
            for (int p = 0; p < kPairs; ++p) {
                const QTX::PortableExtended s = d.portableSamples[(2 * (j + p) + k) & mask];
                low[p] = QTX::MultiplyAdd(low[p], d.portableLow[k], s);
                high[p] = QTX::MultiplyAdd(high[p], d.portableHigh[k], s);
            }
        }
        for (int p = 0; p < kPairs; ++p) {
            out[j + p] = low[p];
            out[half + j + p] = high[p];
        }
    }
}

// A single chain: the low sums only, one output at a time.
void X87Chain(const StepData& d, std::vector<Extended>& out) {
    const QTX::ExactArithmetic exact;
    const std::size_t mask = d.samples.size() - 1;
    for (std::size_t j = 0; j < out.size(); ++j) {
        Extended sum = 0;
        for (std::size_t k = 0; k < d.lowPass.size(); ++k)
            sum += d.lowPass[k] * d.samples[(j + k) & mask];
        out[j] = sum;
    }
}

void PortableChain(const StepData& d, std::vector<QTX::PortableExtended>& out) {
    const std::size_t mask = d.portableSamples.size() - 1;
    for (std::size_t j = 0; j < out.size(); ++j) {
        QTX::PortableExtended sum;
        for (std::size_t k = 0; k < d.portableLow.size(); ++k)
            sum = QTX::MultiplyAdd(sum, d.portableLow[k], d.portableSamples[(j + k) & mask]);
        out[j] = sum;
    }
}

using X87Run = void (*)(const StepData&, std::vector<Extended>&);
using PortableRun = void (*)(const StepData&, std::vector<QTX::PortableExtended>&);

// One loop shape on both peers; the bits are compared once, before the
// first run of either.
struct Variant {
    X87Run x87;
    PortableRun portable;
    std::size_t outputs;  // sums written by one run

    bool Agree() const {
        std::vector<Extended> a(outputs);
        std::vector<QTX::PortableExtended> b(outputs);
        x87(Data(), a);
        portable(Data(), b);
        for (std::size_t i = 0; i < outputs; ++i)
            if (QTX::LoadExtended(&a[i]) != b[i]) return false;
        return true;
    }
};

template <typename Run, typename Value>
void Measure(benchmark::State& state, const Variant& variant, Run run, bool agree) {
    if (!agree) {
        state.SkipWithError("the portable and the x87 results differ");
        return;
    }
    std::vector<Value> out(variant.outputs);
    for (auto _ : state) {
        run(Data(), out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double products = static_cast<double>(variant.outputs * Data().lowPass.size());
    state.counters["s_per_product"] = benchmark::Counter(
        products, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Register(const std::string& sums, const Variant& variant) {
    // Shared by the two peers, so that whichever runs first compares.
    auto agree = std::make_shared<std::optional<bool>>();
    const auto agreed = [variant, agree] {
        if (!*agree) *agree = variant.Agree();
        return **agree;
    };
    benchmark::RegisterBenchmark(("portable_arithmetic/x87/sums:" + sums).c_str(),
                                 [variant, agreed](benchmark::State& state) {
                                     Measure<X87Run, Extended>(state, variant, variant.x87,
                                                               agreed());
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("portable_arithmetic/portable/sums:" + sums).c_str(),
                                 [variant, agreed](benchmark::State& state) {
                                     Measure<PortableRun, QTX::PortableExtended>(
                                         state, variant, variant.portable, agreed());
                                 })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

// A program of its own: the suite's main prints only its own tables.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    constexpr std::size_t kSize = std::size_t{1} << kLog2Size;
    Register("1", {X87Chain, PortableChain, kSize / 2});
    Register("2", {X87Step<1>, PortableStep<1>, kSize});
    Register("4", {X87Step<2>, PortableStep<2>, kSize});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
