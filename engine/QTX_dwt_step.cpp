#include "QTX_dwt_step.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "QTX_extended_arithmetic.h"
#include "QTX_pair_sample.h"
#include "QTX_step_kernel.h"
#include "QTX_step_scratch.h"

// Both steps copy what they read into an array of sample slots laid out so
// that no tap ever leaves it: the analysis the extended signal, the
// synthesis its coefficients interleaved (a0 d0 a1 d1 ..., continued round
// the period in dwmPeriodization), only as far as the outputs asked for
// reach. The copy splits each value into its double pair on the way where
// the kernel reads pairs (one pass over the input, not a copy and two
// passes over the slots). The kernel then runs over every output without
// the edge cases of the component's step, and an odd output at either end
// of a range is the same sum written out.

namespace QTX {

struct DwtScratchAccess {
    static StepScratch& Slots(DwtScratch& scratch) { return *scratch.slots_; }
};

DwtScratch::DwtScratch() : slots_(std::make_unique<StepScratch>()) {}
DwtScratch::~DwtScratch() = default;

namespace {

int Floor(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Modulo(int a, int b) { return a - Floor(a, b) * b; }

// Short filters read each sample too few times to repay its split.
bool SplitPays(int taps) { return taps >= 4; }

ScratchSlot* ReserveSlots(StepScratch& scratch, int count) {
    return static_cast<ScratchSlot*>(scratch.Reserve(StepScratchBytes(count), false));
}

// Slots 0 ... count-1 of the extended signal from slot `windowFirst` on,
// slot t of the whole extension holding sample t - offset of the signal as
// the mode extends it, into `cells`: as double pairs if `pairs` asks for
// them and every value has one (Paired() says), else as 80-bit values. The
// cells are raw slots from a scratch array, no value made in them (a long
// double's zero would be an x87 instruction in the portable build, and
// Extended elsewhere has a constructor a union cannot default): every slot
// is written before it is read.
class Extension {
public:
    Extension(std::span<const Extended> x, TDWTMode mode, int offset, int wholeCount,
              int windowFirst, int count, ScratchSlot* cells, bool pairs)
        : x_(x), mode_(mode), offset_(offset - windowFirst), count_(count), cells_(cells) {
        const int n = static_cast<int>(x.size());
        // Antireflection in more than one round reads what the round before
        // wrote: the whole extension is made, then the window copied.
        if (mode == dwmAntireflect && (offset > n - 1 || wholeCount - offset - n > n - 1)) {
            if (windowFirst == 0 && count == wholeCount) {
                Fill(false, false);
                Antireflect(std::max(0, offset_), std::min(count, offset_ + n));
            } else {
                StepScratch wholeScratch;
                ScratchSlot* const whole = ReserveSlots(wholeScratch, wholeCount);
                const Extension all(x, mode, offset, wholeCount, 0, wholeCount, whole, false);
                std::memcpy(static_cast<void*>(cells), whole + windowFirst,
                            StepScratchBytes(count));
            }
            paired_ = pairs && PairUpInPlace(&cells[0].value, 0, count);
            return;
        }
        paired_ = pairs && Fill(true);
        if (!paired_) Fill(false);
    }

    bool Paired() const { return paired_; }

private:
    // Signal samples where the window meets the signal, the extension
    // sample by sample elsewhere (a few slots at each end, for a long
    // signal) unless `edges` is false. As pairs if asked, returning whether
    // every value had one.
    bool Fill(bool pairs, bool edges = true) {
        const int n = static_cast<int>(x_.size());
        const int first = std::clamp(offset_, 0, count_);
        const int end = std::clamp(offset_ + n, first, count_);
        bool exact = true;
        if (end > first) {
            const Extended* from = x_.data() + (first - offset_);
            if (pairs)
                exact = LoadPairs(from, cells_ + first, end - first, false, 0, end - first);
            else
                std::memcpy(static_cast<void*>(cells_ + first), from,
                            StepScratchBytes(end - first));
        }
        if (!edges) return exact;
        for (int t = 0; t < first; ++t) Extend(t, t - offset_, n);
        for (int t = end; t < count_; ++t) Extend(t, t - offset_, n);
        if (pairs)
            exact = exact && PairUpInPlace(&cells_[0].value, 0, first) &&
                    PairUpInPlace(&cells_[0].value, end, count_);
        return exact;
    }

    Extended& At(int t) { return cells_[static_cast<std::size_t>(t)].value; }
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
            case dwmPeriodization:
                Copy(t, PeriodizedIndex(p, n));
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
            case dwmAntireflect: {
                // One round (the constructor sent the others to
                // Antireflect): reflected through the edge sample.
                const int edge = p < 0 ? 0 : n - 1;
                const int mirror = p < 0 ? -p : 2 * (n - 1) - p;
                StoreValue(out, Difference(Sum(Sample(edge), Sample(edge)), Sample(mirror)));
                return;
            }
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
    int offset_;
    int count_;
    ScratchSlot* cells_;
    bool paired_ = false;
};

// The kernel over `blocks` blocks from `cells`, reading pairs or values.
void RunKernel(const ScratchSlot* cells, bool paired, const FilterPair* filters, int taps,
               Extended* p, Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance,
               int blocks) {
    if (blocks <= 0) return;
    if (paired)
        RunPairBlocks(cells, filters, taps, p, q, pairOffset, advance, blocks);
    else
        RunValueBlocks(cells, filters, taps, p, q, pairOffset, advance, blocks);
}

// The two sums of one output pair, sum_s a_s y[s] and sum_s b_s y[s], as the
// kernel forms them (a pair's hi + lo is its value, exactly).
void OutputPair(const ScratchSlot* y, bool paired, const FilterPair* filters, int taps,
                Extended& first, Extended& second) {
    ExtendedValue a = ZeroValue();
    ExtendedValue b = ZeroValue();
    for (int s = 0; s < taps; ++s) {
        const ExtendedValue sample = paired ? LoadPairSample(y[s]) : LoadValue(y[s].value);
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

void CheckRange(int first, int last, int count) {
    if (first < 0 || first > last || last > count)
        throw std::invalid_argument("a range of outputs within the step's " +
                                    std::to_string(count) + " expected");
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
    DwtScratch scratch;
    DwtAnalysis(signal, lowPass, highPass, mode, approximations, details, 0,
                static_cast<int>(approximations.size()), scratch);
}

void DwtAnalysis(std::span<const Extended> signal, std::span<const Extended> lowPass,
                 std::span<const Extended> highPass, TDWTMode mode,
                 std::span<Extended> approximations, std::span<Extended> details, int first,
                 int last, DwtScratch& scratch) {
    CheckFilterPair(lowPass, highPass, "");
    const int n = static_cast<int>(signal.size());
    const int taps = static_cast<int>(lowPass.size());
    CheckSignal(n, mode);
    const int count = DwtCoefficientCount(n, taps, mode);
    CheckLength(approximations.size(), count, "approximations");
    CheckLength(details.size(), count, "details");
    CheckRange(first, last, count);
    if (first == last) return;

    const ExactArithmetic exact;
    // Output o reads slots 2o ... 2o + F - 1.
    const int offset = mode == dwmPeriodization ? taps / 2 - 1 : taps - 2;
    const int outputs = last - first;
    const int slotCount = 2 * outputs + taps - 2;
    ScratchSlot* const cells = ReserveSlots(DwtScratchAccess::Slots(scratch), slotCount);
    const Extension extended(signal, mode, offset, 2 * count + taps - 2, 2 * first, slotCount,
                             cells, SplitPays(taps));
    std::array<FilterPair, kMaxTaps> filters;
    FillFilterStream(lowPass, highPass, false, filters.data());
    if (outputs % 2 != 0)
        OutputPair(cells + 2 * (outputs - 1), extended.Paired(), filters.data(), taps,
                   approximations[static_cast<std::size_t>(last - 1)],
                   details[static_cast<std::size_t>(last - 1)]);
    RunKernel(cells, extended.Paired(), filters.data(), taps, approximations.data() + first,
              details.data() + first, sizeof(Extended), 2 * sizeof(Extended), outputs / 2);
}

void DwtSynthesis(std::span<const Extended> approximations, std::span<const Extended> details,
                  std::span<const Extended> lowPass, std::span<const Extended> highPass,
                  TDWTMode mode, std::span<Extended> signal) {
    DwtScratch scratch;
    DwtSynthesis(approximations, details, lowPass, highPass, mode, signal, 0,
                 static_cast<int>(signal.size()), scratch);
}

namespace {

// Outputs e0 ... e1-1 of the synthesis kernel into out[0 ... e1-e0-1]:
// output e = 2m + q reads the coefficient pairs m ... m + N - 1, taken round
// the `count` pairs (only periodization reaches past the last). The
// kernel's output pairs that the range cuts are written out and the
// sample outside the range dropped.
void SynthesisOutputs(std::span<const Extended> a, std::span<const Extended> d,
                      const FilterPair* filters, int taps, bool pairs, int e0, int e1,
                      ScratchSlot* cells, Extended* out) {
    if (e0 >= e1) return;
    const int count = static_cast<int>(a.size());
    const int m0 = e0 / 2;
    const int coefficientPairs = (e1 + 1) / 2 - m0 + taps / 2 - 1;
    const auto fill = [&](bool asPairs) {
        bool exact = true;
        for (int filled = 0; filled < coefficientPairs;) {
            const int from = (m0 + filled) % count;
            const int run = std::min(count - from, coefficientPairs - filled);
            if (asPairs)
                exact &= LoadInterleavedPairs(&a[static_cast<std::size_t>(from)],
                                              &d[static_cast<std::size_t>(from)],
                                              cells + 2 * filled, run);
            else
                LoadInterleavedValues(&a[static_cast<std::size_t>(from)],
                                      &d[static_cast<std::size_t>(from)], cells + 2 * filled, run);
            filled += run;
        }
        return exact;
    };
    const bool paired = pairs && fill(true);
    if (!paired) fill(false);
    // Slots of output pair m.
    const auto slotsOf = [&](int m) { return cells + 2 * (m - m0); };
    const auto cut = [&](int m, int keep) {
        Extended both[2];
        OutputPair(slotsOf(m), paired, filters, taps, both[0], both[1]);
        std::memcpy(static_cast<void*>(out + (keep - e0)), &both[keep - 2 * m], sizeof(Extended));
    };
    const int wholeFirst = (e0 + 1) / 2;
    const int wholeEnd = std::max(wholeFirst, e1 / 2);
    if (e0 % 2 != 0) cut(m0, e0);
    if (e1 % 2 != 0 && e1 - 1 >= 2 * wholeFirst) cut((e1 - 1) / 2, e1 - 1);
    const int whole = wholeEnd - wholeFirst;
    Extended* const at = out + (2 * wholeFirst - e0);
    if (whole % 2 != 0) {
        const int m = wholeEnd - 1;
        OutputPair(slotsOf(m), paired, filters, taps, at[2 * (whole - 1)], at[2 * (whole - 1) + 1]);
    }
    RunKernel(slotsOf(wholeFirst), paired, filters, taps, at, at + 1, 2 * sizeof(Extended),
              4 * sizeof(Extended), whole / 2);
}

}  // namespace

void DwtSynthesis(std::span<const Extended> approximations, std::span<const Extended> details,
                  std::span<const Extended> lowPass, std::span<const Extended> highPass,
                  TDWTMode mode, std::span<Extended> signal, int first, int last,
                  DwtScratch& scratch) {
    CheckFilterPair(lowPass, highPass, "");
    const int count = static_cast<int>(approximations.size());
    const int taps = static_cast<int>(lowPass.size());
    const int order = taps / 2;
    CheckLength(details.size(), count, "details");
    const int length = IdwtLength(count, taps, mode);
    CheckLength(signal.size(), length, "signal");
    CheckRange(first, last, length);
    if (first == last) return;

    const ExactArithmetic exact;
    // The slots of the longest piece below, reserved before any output is
    // written.
    ScratchSlot* const cells =
        ReserveSlots(DwtScratchAccess::Slots(scratch), 2 * ((last - first) / 2 + order + 1));
    std::array<FilterPair, kMaxTaps> filters;
    FillFilterStream(lowPass, highPass, true, filters.data());
    const bool pairs = SplitPays(taps);
    Extended* const out = signal.data();
    if (mode != dwmPeriodization) {
        SynthesisOutputs(approximations, details, filters.data(), taps, pairs, first, last, cells,
                         out + first);
        return;
    }
    // Periodized, output e is sample (e + N - 1) mod length: samples below
    // the turn come from the end of the outputs, the others from the start.
    const int turn = (order - 1) % length;
    const int belowEnd = std::min(last, turn);
    SynthesisOutputs(approximations, details, filters.data(), taps, pairs, first - turn + length,
                     belowEnd - turn + length, cells, out + first);
    const int aboveFirst = std::max(first, turn);
    SynthesisOutputs(approximations, details, filters.data(), taps, pairs, aboveFirst - turn,
                     last - turn, cells, out + aboveFirst);
}

void DwtExtend(std::span<const Extended> signal, TDWTMode mode, int before,
               std::span<Extended> extended) {
    const int n = static_cast<int>(signal.size());
    CheckSignal(n, mode);
    if (before < 0 || extended.size() < static_cast<std::size_t>(before) + signal.size())
        throw std::invalid_argument(
            "the extended signal must hold the signal after `before` samples");
    const ExactArithmetic exact;
    const int count = static_cast<int>(extended.size());
    StepScratch scratch;
    ScratchSlot* const cells = ReserveSlots(scratch, count);
    const Extension extension(signal, mode, before, count, 0, count, cells, false);
    std::memcpy(static_cast<void*>(extended.data()), cells, StepScratchBytes(count));
}

}  // namespace QTX
