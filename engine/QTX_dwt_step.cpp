#include "QTX_dwt_step.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "QTX_extended_arithmetic.h"
#include "QTX_step_kernel.h"
#include "QTX_step_scratch.h"

// Both steps copy what they read into an array of sample slots laid out so
// that no tap ever leaves it: the analysis the extended signal, the
// synthesis its coefficients interleaved (a0 d0 a1 d1 ..., continued round
// the period in dwmPeriodization). The kernel then runs over every output
// without the edge cases of the component's step, and the odd output at the
// end, if any, is the same sum written out.

namespace QTX {

namespace {

int Floor(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Modulo(int a, int b) { return a - Floor(a, b) * b; }

// The extended signal, slot t holding sample t - offset of the signal as
// the mode extends it.
class Extension {
public:
    Extension(std::span<const Extended> x, TDWTMode mode, int offset, int count)
        : x_(x),
          mode_(mode),
          count_(count),
          cells_(static_cast<ScratchSlot*>(scratch_.Reserve(StepScratchBytes(count), false))) {
        const int n = static_cast<int>(x.size());
        if (mode == dwmPeriodization) {
            for (int t = 0; t < count; ++t) Copy(t, PeriodizedIndex(t - offset, n));
            return;
        }
        const int first = std::max(0, offset);
        const int end = std::min(count, offset + n);
        if (end > first)
            std::memcpy(static_cast<void*>(&cells_[static_cast<std::size_t>(first)]),
                        x.data() + (first - offset),
                        static_cast<std::size_t>(end - first) * sizeof(Extended));
        if (mode == dwmAntireflect) {
            Antireflect(first, end);
            return;
        }
        for (int t = first - 1; t >= 0; --t) Extend(t, t - offset, n);
        for (int t = end; t < count; ++t) Extend(t, t - offset, n);
    }

    // Raw slots from the engine's scratch array, no value made in them (a
    // long double's zero would be an x87 instruction in the portable build,
    // and Extended elsewhere has a constructor a union cannot default):
    // every slot is written before it is read.
    ScratchSlot* Cells() { return cells_; }
    Extended& At(int t) { return cells_[static_cast<std::size_t>(t)].value; }

private:
    // The odd signal gets its last sample once more.
    static int PeriodizedIndex(int p, int n) {
        const int period = n + (n % 2);
        const int i = Modulo(p, period);
        return std::min(i, n - 1);
    }
    void Copy(int t, int i) {
        std::memcpy(static_cast<void*>(&cells_[static_cast<std::size_t>(t)]),
                    &x_[static_cast<std::size_t>(i)], sizeof(Extended));
    }
    ExtendedValue Sample(int p) const { return LoadValue(x_[static_cast<std::size_t>(p)]); }
    // Slot t, sample p of the signal, outside 0 ... n-1.
    void Extend(int t, int p, int n) {
        Extended& out = At(t);
        switch (mode_) {
            case dwmZero:
                StoreValue(out, ZeroValue());
                return;
            case dwmConstant:
                Copy(t, p < 0 ? 0 : n - 1);
                return;
            case dwmSymmetric: {
                const int i = Modulo(p, 2 * n);
                Copy(t, i < n ? i : 2 * n - 1 - i);
                return;
            }
            case dwmPeriodic:
                Copy(t, Modulo(p, n));
                return;
            case dwmReflect: {
                const int i = Modulo(p, 2 * n - 2);
                Copy(t, i < n ? i : 2 * n - 2 - i);
                return;
            }
            case dwmAntisymmetric: {
                const int i = Modulo(p, 2 * n);
                if (i < n)
                    Copy(t, i);
                else
                    StoreNegated(out, x_[static_cast<std::size_t>(2 * n - 1 - i)]);
                return;
            }
            case dwmSmooth: {
                // The edge sample plus its distance times the edge's slope,
                // each step rounded: x0 + k (x0 - x1) before the start.
                const bool before = p < 0;
                const int edge = before ? 0 : n - 1;
                const int inner = n == 1 ? edge : (before ? 1 : n - 2);
                const ExtendedValue slope = Difference(Sample(edge), Sample(inner));
                const ExtendedValue distance = ValueOf(before ? -p : p - (n - 1));
                StoreValue(out, Sum(Sample(edge), Product(distance, slope)));
                return;
            }
            case dwmAntireflect:
            case dwmPeriodization:
                break;
        }
        StoreValue(out, ZeroValue());
    }

    // Reflected through the edge sample, 2 x0 - x_j, as far as the filled
    // slots reach, then again through the new edge, and so on: both sides a
    // round at a time, each side as long as the filled stretch less one
    // (numpy's odd reflection, which PyWavelets' antireflect follows).
    void Antireflect(int lo, int hi) {
        const int count = count_;
        while (lo > 0 || hi < count) {
            const int reach = hi - lo - 1;
            if (lo > 0) {
                const int chunk = std::min(reach, lo);
                const ExtendedValue edge = LoadValue(At(lo));
                for (int i = 0; i < chunk; ++i)
                    StoreValue(At(lo - 1 - i),
                               Difference(Sum(edge, edge), LoadValue(At(lo + 1 + i))));
                lo -= chunk;
            }
            if (hi < count) {
                const int chunk = std::min(reach, count - hi);
                const ExtendedValue edge = LoadValue(At(hi - 1));
                for (int i = 0; i < chunk; ++i)
                    StoreValue(At(hi + i), Difference(Sum(edge, edge), LoadValue(At(hi - 2 - i))));
                hi += chunk;
            }
        }
    }

    std::span<const Extended> x_;
    TDWTMode mode_;
    int count_;
    StepScratch scratch_;
    ScratchSlot* cells_;
};

// The kernel over `blocks` blocks from `cells`, as double pairs where every
// slot has one and the filters are long enough to repay the split.
void RunKernel(ScratchSlot* cells, int count, const FilterPair* filters, int taps, Extended* p,
               Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    if (blocks <= 0) return;
    if (taps >= 4 && PairUpInPlace(&cells[0].value, 0, count))
        RunPairBlocks(cells, filters, taps, p, q, pairOffset, advance, blocks);
    else
        RunValueBlocks(cells, filters, taps, p, q, pairOffset, advance, blocks);
}

// The two sums of one output pair, sum_s a_s y[s] and sum_s b_s y[s], as the
// kernel forms them.
void OutputPair(const ScratchSlot* y, const FilterPair* filters, int taps, Extended& first,
                Extended& second) {
    ExtendedValue a = ZeroValue();
    ExtendedValue b = ZeroValue();
    for (int s = 0; s < taps; ++s) {
        const ExtendedValue sample = LoadValue(y[s].value);
        AddProduct(a, LoadValue(filters[s].a), sample);
        AddProduct(b, LoadValue(filters[s].b), sample);
    }
    StoreValue(first, a);
    StoreValue(second, b);
}

void CheckSignal(int n, TDWTMode mode) {
    const bool mirrors = mode == dwmReflect || mode == dwmAntireflect;
    if (n < (mirrors ? 2 : 1))
        throw std::invalid_argument(mirrors ? "this mode needs a signal of at least 2 samples"
                                            : "a signal of at least 1 sample expected");
}

void CheckLength(std::size_t actual, int expected, const char* what) {
    if (actual != static_cast<std::size_t>(expected))
        throw std::invalid_argument(std::string(what) + " of " + std::to_string(expected) +
                                    " values expected, not " + std::to_string(actual));
}

}  // namespace

int DwtCoefficientCount(int length, int taps, TDWTMode mode) {
    if (length < 1) return 0;
    if (mode == dwmPeriodization) return (length + 1) / 2;
    return (length + taps - 1) / 2;
}

int IdwtLength(int count, int taps, TDWTMode mode) {
    if (count < 1) return 0;
    if (mode == dwmPeriodization) return 2 * count;
    return std::max(0, 2 * count - taps + 2);
}

void DwtAnalysis(std::span<const Extended> signal, std::span<const Extended> lowPass,
                 std::span<const Extended> highPass, TDWTMode mode,
                 std::span<Extended> approximations, std::span<Extended> details) {
    CheckFilterPair(lowPass, highPass, "");
    const int n = static_cast<int>(signal.size());
    const int taps = static_cast<int>(lowPass.size());
    CheckSignal(n, mode);
    const int count = DwtCoefficientCount(n, taps, mode);
    CheckLength(approximations.size(), count, "approximations");
    CheckLength(details.size(), count, "details");

    const ExactArithmetic exact;
    // Output o reads slots 2o ... 2o + F - 1.
    const int offset = mode == dwmPeriodization ? taps / 2 - 1 : taps - 2;
    const int slotCount = 2 * count + taps - 2;
    Extension extended(signal, mode, offset, slotCount);
    std::array<FilterPair, kMaxTaps> filters;
    FillFilterStream(lowPass, highPass, false, filters.data());
    // The odd one out first, while the slots still hold values.
    if (count % 2 != 0)
        OutputPair(extended.Cells() + 2 * (count - 1), filters.data(), taps,
                   approximations[static_cast<std::size_t>(count - 1)],
                   details[static_cast<std::size_t>(count - 1)]);
    RunKernel(extended.Cells(), slotCount, filters.data(), taps, approximations.data(),
              details.data(), sizeof(Extended), 2 * sizeof(Extended), count / 2);
}

void DwtSynthesis(std::span<const Extended> approximations, std::span<const Extended> details,
                  std::span<const Extended> lowPass, std::span<const Extended> highPass,
                  TDWTMode mode, std::span<Extended> signal) {
    CheckFilterPair(lowPass, highPass, "");
    const int count = static_cast<int>(approximations.size());
    const int taps = static_cast<int>(lowPass.size());
    const int order = taps / 2;
    CheckLength(details.size(), count, "details");
    const int length = IdwtLength(count, taps, mode);
    CheckLength(signal.size(), length, "signal");
    if (length == 0) return;

    const ExactArithmetic exact;
    const bool periodized = mode == dwmPeriodization;
    // Output e = 2m + q reads the pairs m ... m + N - 1.
    const int pairs = periodized ? count + order - 1 : count;
    StepScratch samples;
    ScratchSlot* const y =
        static_cast<ScratchSlot*>(samples.Reserve(StepScratchBytes(2 * pairs), false));
    for (int j = 0; j < pairs; ++j) {
        const std::size_t from = static_cast<std::size_t>(j % count);
        std::memcpy(static_cast<void*>(&y[2 * static_cast<std::size_t>(j)]), &approximations[from],
                    sizeof(Extended));
        std::memcpy(static_cast<void*>(&y[2 * static_cast<std::size_t>(j) + 1]), &details[from],
                    sizeof(Extended));
    }
    std::array<FilterPair, kMaxTaps> filters;
    FillFilterStream(lowPass, highPass, true, filters.data());
    // Periodized, the samples come out turned by N - 1 places.
    StepScratch turnedScratch;
    ScratchSlot* turned = nullptr;
    Extended* out = signal.data();
    if (periodized) {
        turned = static_cast<ScratchSlot*>(turnedScratch.Reserve(StepScratchBytes(length), false));
        out = &turned[0].value;
    }
    const int outputPairs = length / 2;
    if (outputPairs % 2 != 0) {
        const int m = outputPairs - 1;
        OutputPair(y + 2 * m, filters.data(), taps, out[2 * m], out[2 * m + 1]);
    }
    RunKernel(y, 2 * pairs, filters.data(), taps, out, out + 1, 2 * sizeof(Extended),
              4 * sizeof(Extended), outputPairs / 2);
    if (periodized)
        for (int e = 0; e < length; ++e)
            std::memcpy(
                static_cast<void*>(&signal[static_cast<std::size_t>((e + order - 1) % length)]),
                &turned[static_cast<std::size_t>(e)], sizeof(Extended));
}

void DwtExtend(std::span<const Extended> signal, TDWTMode mode, int before,
               std::span<Extended> extended) {
    const int n = static_cast<int>(signal.size());
    CheckSignal(n, mode);
    if (before < 0 || extended.size() < static_cast<std::size_t>(before) + signal.size())
        throw std::invalid_argument(
            "the extended signal must hold the signal after `before` samples");
    const ExactArithmetic exact;
    Extension extension(signal, mode, before, static_cast<int>(extended.size()));
    std::memcpy(static_cast<void*>(extended.data()), extension.Cells(),
                extended.size() * sizeof(Extended));
}

}  // namespace QTX
