/*
 * Registers benchmarks of the full-depth forward plus inverse transform in three groups: the
 * engine against GSL and a plain loop, the engine over several thread counts, and the engine at
 * one fixed size and order. The peers start from the same samples and work in place, so each
 * iteration continues from the previous round trip's output. EngineOn does the engine's work for
 * all three groups. The name functions give each combination its own name.
 */
#include "transform_bench.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_wavelet.h>

#include <random>
#include <vector>

#include "QTX_plain_step.h"
#include "QTX_wavelet.h"

namespace {

// The same input for every peer: uniform doubles in [-1, 1].
std::vector<double> Samples(int size) {
    // The fixed seed makes each call repeat the same sequence, so equal sizes get identical input
    // and a smaller size gets the start of a larger one.
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> samples(static_cast<std::size_t>(size));
    for (double& s : samples) s = value(rng);
    return samples;
}

void EngineOn(benchmark::State& state, int log2Size, int order, int threads) {
    TWavelet1D w;
    w.SetSize(1 << log2Size);
    w.SetOrder(order);
    w.SetThreads(threads);
    const std::vector<double> input = Samples(w.Size());
    // SetElement counts from 1, the vector from 0.
    for (int i = 0; i < w.Size(); ++i) w.SetElement(i + 1, input[static_cast<std::size_t>(i)]);
    // One pair untimed, so that the runs measure the steady state: the
    // scratch the component keeps is then mapped and faulted in.
    w.TransformLevels(log2Size, false);
    w.TransformLevels(log2Size, true);
    for (auto _ : state) {
        w.TransformLevels(log2Size, false);
        w.TransformLevels(log2Size, true);
        benchmark::DoNotOptimize(w.Data().data());
    }
}

// Fixes the thread count at one and so has the same signature as Gsl and Literal, which lets the
// registration loop pick among the three with one expression.
void Engine(benchmark::State& state, int log2Size, int order) {
    EngineOn(state, log2Size, order, 1);
}

void Literal(benchmark::State& state, int log2Size, int order) {
    // Used only for its filters, so that the plain loop multiplies by the same coefficients as the
    // engine; the samples are widened to Extended in a separate vector.
    TWavelet1D filters;
    filters.SetOrder(order);
    const std::vector<double> input = Samples(1 << log2Size);
    std::vector<Extended> data(input.begin(), input.end());
    for (auto _ : state) {
        QTX::PlainTransformLevels(data, log2Size, false, filters.LowPass(), filters.HighPass(),
                                  wseWrap);
        QTX::PlainTransformLevels(data, log2Size, true, filters.LowPass(), filters.HighPass(),
                                  wseWrap);
        benchmark::DoNotOptimize(data.data());
    }
}

// GSL's periodic transform over the full depth, in place in doubles.
void Gsl(benchmark::State& state, int log2Size, int order) {
    // GSL's default handler aborts the program on an error. With it off, failures come back as
    // null pointers and status codes, which the code below checks.
    gsl_set_error_handler_off();
    const std::size_t size = std::size_t{1} << log2Size;
    // GSL names a Daubechies wavelet by its number of coefficients, twice the order used here:
    // order 10 asks for 20.
    gsl_wavelet* wavelet =
        gsl_wavelet_alloc(gsl_wavelet_daubechies, static_cast<std::size_t>(2 * order));
    gsl_wavelet_workspace* work = gsl_wavelet_workspace_alloc(size);
    std::vector<double> data = Samples(static_cast<int>(size));
    // After SkipWithError the timing loop below runs no iterations, so a null wavelet or workspace
    // never reaches the transforms there.
    if (!wavelet || !work) state.SkipWithError("GSL could not set up the transform");
    // One pair untimed, as for the engine: GSL's workspace is then faulted in.
    if (wavelet && work) {
        gsl_wavelet_transform_forward(wavelet, data.data(), 1, size, work);
        gsl_wavelet_transform_inverse(wavelet, data.data(), 1, size, work);
    }
    for (auto _ : state) {
        // The inverse is not tried when the forward transform fails. The 1 is the stride: the
        // samples lie next to each other.
        if (gsl_wavelet_transform_forward(wavelet, data.data(), 1, size, work) != GSL_SUCCESS ||
            gsl_wavelet_transform_inverse(wavelet, data.data(), 1, size, work) != GSL_SUCCESS) {
            state.SkipWithError("GSL's transform failed");
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(data.data());
    }
    // Also reached after a failed set-up, when either pointer may be null.
    if (work) gsl_wavelet_workspace_free(work);
    if (wavelet) gsl_wavelet_free(wavelet);
}

const char* PeerName(Peer peer) {
    switch (peer) {
        case Peer::Engine:
            return "engine";
        case Peer::Gsl:
            return "gsl";
        case Peer::Literal:
            return "literal";
    }
    return "?";
}

}  // namespace

// For example, transform/gsl/size:2^20/order:10.
std::string TransformBenchmarkName(Peer peer, int log2Size, int order) {
    return std::string("transform/") + PeerName(peer) + "/size:2^" + std::to_string(log2Size) +
           "/order:" + std::to_string(order);
}

// A thread count of 0 is written as "all", so the name does not depend on the machine's CPU count.
std::string ScalingBenchmarkName(int threads, int log2Size, int order) {
    return "scaling/threads:" + (threads == 0 ? std::string("all") : std::to_string(threads)) +
           "/size:2^" + std::to_string(log2Size) + "/order:" + std::to_string(order);
}

std::string ArithmeticBenchmarkName(int threads) {
    return "arithmetic/threads:" + (threads == 0 ? std::string("all") : std::to_string(threads)) +
           "/size:2^" + std::to_string(kArithmeticLog2Size) +
           "/order:" + std::to_string(kArithmeticOrder);
}

// Wall time is what counts here, since the CPU time measured by default would miss the work of
// helper threads.
void RegisterArithmeticBenchmarks() {
    for (const int threads : kArithmeticThreadCounts)
        benchmark::RegisterBenchmark(ArithmeticBenchmarkName(threads).c_str(), EngineOn,
                                     kArithmeticLog2Size, kArithmeticOrder, threads)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime()
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

void RegisterTransformBenchmarks() {
    for (const int log2Size : kTransformLog2Sizes) {
        for (const int order : kTransformOrders) {
            for (const Peer peer : {Peer::Engine, Peer::Gsl, Peer::Literal}) {
                // An order the peer does not have is left out altogether, so no result exists
                // under that name.
                if (!PeerHasOrder(peer, order)) continue;
                auto run = peer == Peer::Engine ? Engine : peer == Peer::Gsl ? Gsl : Literal;
                // The plain loop takes seconds a run from 2^20 on: fewer repetitions there.
                const bool slow = peer == Peer::Literal && log2Size >= 20;
                benchmark::RegisterBenchmark(TransformBenchmarkName(peer, log2Size, order).c_str(),
                                             run, log2Size, order)
                    ->Unit(benchmark::kNanosecond)
                    ->UseRealTime()
                    ->MinTime(0.2)
                    ->Repetitions(slow ? 3 : 5)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
    // Only the engine takes a thread count, so this group has no peers and calls EngineOn
    // directly.
    for (const int log2Size : kScalingLog2Sizes) {
        for (const int order : kTransformOrders) {
            for (const int threads : kScalingThreadCounts) {
                benchmark::RegisterBenchmark(ScalingBenchmarkName(threads, log2Size, order).c_str(),
                                             EngineOn, log2Size, order, threads)
                    ->Unit(benchmark::kNanosecond)
                    ->UseRealTime()
                    ->MinTime(0.2)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
}
