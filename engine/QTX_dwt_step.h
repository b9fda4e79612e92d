#pragma once

// One analysis or synthesis step over a signal of any length, extended past
// both ends by any of PyWavelets' modes (TDWTMode), with PyWavelets' output
// lengths and coefficient positions. TWavelet1D keeps its own contract
// (powers of two, its three modes, the coefficients in place); this is the
// step beside it, for callers that follow PyWavelets' conventions:
//
//   std::vector<Extended> a(QTX::DwtCoefficientCount(n, taps, mode)), d(a.size());
//   QTX::DwtAnalysis(signal, wavelet.LowPass(), wavelet.HighPass(), mode, a, d);
//   std::vector<Extended> back(QTX::IdwtLength(a.size(), taps, mode));
//   QTX::DwtSynthesis(a, d, wavelet.LowPass(), wavelet.HighPass(), mode, back);
//
// The filters are TWavelet1D's LowPass and HighPass (PyWavelets' rec_lo and
// rec_hi; its dec_lo and dec_hi are the same reversed). With F taps:
// - Analysis, every mode but dwmPeriodization: floor((n + F - 1) / 2)
//   coefficients of each kind; coefficient o is the sum over k of
//   lo[k] * x[2o + k + 2 - F] (and hi[k] for the detail), the samples before
//   0 and from n on given by the mode.
// - dwmPeriodization: ceil(n / 2) of each; an odd signal gets its last sample
//   once more, and the samples are taken round the period, from
//   2o + k + 1 - F/2 on.
// - Synthesis: 2m - F + 2 samples from m coefficients of each kind (2m in
//   dwmPeriodization), the transpose of the analysis without its extension:
//   what PyWavelets' idwt gives.
// Every product and every sum is rounded to Extended in the order of the
// tap loop, and an extension that computes (dwmSmooth, dwmAntireflect) does
// so in Extended too, so the bits are the same on every CPU; the steps run
// on the component's kernels, on the calling thread, under the exact x87
// control word whatever the caller set.
//
// Errors are std::invalid_argument: filters of 2 ... 102 taps in matching
// pairs, spans of the lengths above, a signal of at least one sample (two
// for dwmReflect and dwmAntireflect, whose mirror needs a second sample).
// std::bad_alloc, for the extended copy, leaves the outputs untouched.
//
// A step can also be asked for a range of its outputs, into the whole
// step's spans, with scratch the caller keeps: each output is a sum of its
// own, formed as the whole step forms it, so threads that share a step's
// outputs out between them give the whole step's bits, and a worker that
// keeps one DwtScratch for its levels and lanes maps and faults in its slots
// once.

#include <memory>
#include <span>

#include "QTX_extended.h"
#include "QTX_wavelet_types.h"

namespace QTX {

// The number of coefficients of each kind an analysis step gives.
int DwtCoefficientCount(int length, int taps, TDWTMode mode);

// The number of samples a synthesis step gives from `count` of each kind.
int IdwtLength(int count, int taps, TDWTMode mode);

void DwtAnalysis(std::span<const Extended> signal, std::span<const Extended> lowPass,
                 std::span<const Extended> highPass, TDWTMode mode,
                 std::span<Extended> approximations, std::span<Extended> details);

void DwtSynthesis(std::span<const Extended> approximations, std::span<const Extended> details,
                  std::span<const Extended> lowPass, std::span<const Extended> highPass,
                  TDWTMode mode, std::span<Extended> signal);

class StepScratch;

// The slots a step copies its input into, kept from one step to the next.
// One per thread: steps that share one must not run at the same time.
class DwtScratch {
public:
    DwtScratch();
    ~DwtScratch();
    DwtScratch(const DwtScratch&) = delete;
    DwtScratch& operator=(const DwtScratch&) = delete;

private:
    friend struct DwtScratchAccess;
    std::unique_ptr<StepScratch> slots_;
};

// Coefficients first ... last-1 of the analysis step (0 <= first <= last <=
// the count), of both kinds; the spans are the whole step's, and the other
// coefficients are left as they are. Any range; the kernel computes
// coefficients two by two, so ranges from even positions run fastest.
void DwtAnalysis(std::span<const Extended> signal, std::span<const Extended> lowPass,
                 std::span<const Extended> highPass, TDWTMode mode,
                 std::span<Extended> approximations, std::span<Extended> details, int first,
                 int last, DwtScratch& scratch);

// Samples first ... last-1 of the synthesis step's signal (0 <= first <=
// last <= its length), the others left as they are. The kernel computes
// samples two by two; a range from an even position to an even one (or to
// the end) computes no sample twice, except in dwmPeriodization of an order
// N with N - 1 odd, whose samples come out turned by N - 1 places.
void DwtSynthesis(std::span<const Extended> approximations, std::span<const Extended> details,
                  std::span<const Extended> lowPass, std::span<const Extended> highPass,
                  TDWTMode mode, std::span<Extended> signal, int first, int last,
                  DwtScratch& scratch);

// The signal extended by `mode`: extended[t] is sample t - before, as the
// analysis step sees it (PyWavelets' pad). extended.size() - before -
// signal.size() samples follow the signal. The same refusals as the
// analysis step.
void DwtExtend(std::span<const Extended> signal, TDWTMode mode, int before,
               std::span<Extended> extended);

}  // namespace QTX
