#pragma once

// TWavelet1D: a power-of-two buffer of Extended values transformed in place by
// the fast discrete wavelet transform with the orthonormal Daubechies filters
// of orders 1 to 30.
//
// Contract in brief
// - Elements are 1-based at this interface (element i is Data()[i-1]).
//   GetElement/SetElement outside 1 ... Size are no error: a read yields 0.0,
//   a write is dropped.
// - Coefficient layout: one forward step over a stretch of L elements leaves
//   the L/2 approximation coefficients first and the L/2 details after them.
//   After a full forward transform Data()[0] is the coarsest approximation,
//   Data()[1] the coarsest detail, Data()[2..3] the next level, and so on.
//   An inverse step reads the same layout (approximations in the first half
//   of the stretch, details in the second) and writes L samples over it.
//   TransformLevels(K, true) steps over the first 2, 4, ..., 2^K elements, so
//   with Size = 2^K a single 1.0 at element c synthesises basis function c:
//   1 the coarsest scaling function, 2 the coarsest wavelet, and so on.
// - Extension: for output j of a stretch, tap k meets position
//   2j + k + 2 - 2*Order, which lies up to 2*Order - 2 before the start of
//   the stretch but never past its end; only the start is extended, by the
//   rule of SignalExtMode (see TWLSigExtMode below).
// - Arithmetic: every product and every sum is rounded to Extended, in the
//   order of the step's tap loop, so results are reproducible to the bit.
// - Values that are not finite are carried like any other: SetElement stores
//   NaN and infinities as given, one such element turns every output its
//   taps reach non-finite (opposite infinities meeting in a sum give NaN),
//   and GetElement rounds to the nearest double, so a magnitude beyond the
//   double range reads back as an infinity of its sign (no error is raised).
// - Errors are EQTXWaveletError, raised before anything changes, with the
//   message  Component "<Name>": <text>  where <text> is one of
//     data length must be power of 2               (SetSize)
//     not enough memory on heap                    (SetSize, constructor;
//                                                   EQTXWaveletOutOfMemory)
//     invalid order of Daubechies wavelet family   (SetOrder)
//     thread count must not be negative            (SetThreads)
//   The scratch array of a step is not guarded: std::bad_alloc reaches the
//   caller, and that step has not touched the buffer.
// - Memory: the steps work in a scratch array as large as the buffer,
//   which the component keeps from one call to the next, since mapping
//   and faulting in fresh pages on every call would cost a good share of a
//   long transform (the bench measures it). A later call that needs less
//   keeps the same array. SetSize with a new size and the destructor give
//   it back.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "QTX_extended.h"
#include "QTX_wavelet_types.h"

namespace QTX {
class StepScratch;
}

class TWavelet1D : public QObject {
    Q_OBJECT
    Q_PROPERTY(QTXEnums::TWaveletFamily WaveletFamily READ WaveletFamily WRITE SetWaveletFamily)
    Q_PROPERTY(int Order READ Order WRITE SetOrder)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QTXEnums::TWLSigExtMode SignalExtMode READ SignalExtMode WRITE SetSignalExtMode)

public:
    static constexpr int kMaxLevels = 23;
    static constexpr int kMaxSize = 1 << kMaxLevels;  // 8388608

    // Defaults: wlfDaubechies, Order 2, Size 256 (all zero), wseWrap.
    explicit TWavelet1D(QObject* owner = nullptr);
    ~TWavelet1D() override;

    TWaveletFamily WaveletFamily() const { return FWaveletFamily; }
    void SetWaveletFamily(TWaveletFamily value);

    int Order() const { return FOrder; }
    // Checks 1 ... 30, then rebuilds LowPass and HighPass; Data is kept.
    void SetOrder(int value);

    int Size() const { return FSize; }
    // Checks for a power of two up to 2^23, reallocates and zeroes Data.
    void SetSize(int value);

    TWLSigExtMode SignalExtMode() const { return FSignalExtMode; }
    void SetSignalExtMode(TWLSigExtMode value);

    // How many threads a step may compute on. Not a published property: the
    // stored settings stay the four above.
    //   0  (the default) as many as the process may use, which is the number
    //      of CPUs in its affinity mask when the step runs, not the number
    //      the machine has;
    //   1  the calling thread only;
    //   n  at most n, the calling thread among them.
    // A negative count raises EQTXWaveletError and changes nothing. Threads()
    // gives back the count as set. Whatever the count, every step gives the
    // same bits: each output is computed alone and by the same rule, so the
    // outputs are split into contiguous blocks, taken up by the threads as
    // they come free. Short stretches (all of the viewer's, at 1024
    // elements) stay on the calling thread whatever the count, since handing
    // them out costs more than it saves. A multi-level call hands its long
    // steps to the threads once, and a block of a step waits only for the
    // blocks of the step before that it reads or overwrites, not for the
    // whole step. With only one CPU to run on, no thread joins the caller.
    // The engine's pool threads wait a moment, spinning, for the next call
    // before they sleep. A child of fork, once its parent's engine has made
    // its pool, runs every step on its calling thread alone: the parent's
    // pool, its threads and its locks stay the parent's.
    void SetThreads(int count);
    int Threads() const { return FThreads; }
    // The CPUs the process may run on now, at least 1: what a count of 0
    // stands for.
    static int UsableCpuCount();

    void ZeroData();
    double GetElement(int Index) const;
    void SetElement(int Index, double Value);

    // One step over the whole buffer: analysis, or synthesis if Inverse.
    Q_INVOKABLE void SingleStep(bool Inverse);
    // min(max(Levels, 1), log2 Size) steps. Forward runs over Size, Size/2, ...;
    // inverse always starts with the stretch of 2 and doubles it.
    void TransformLevels(int Levels, bool Inverse);
    void InverseLevels(int Levels);
    // One step over the first Length elements, Data()[0 ... Length-1], the
    // rest untouched: the steps TransformLevels runs, for a caller that
    // needs them in another order (the inverse of a forward transform of
    // fewer than log2 Size levels runs the stretches Size/2^(Levels-1), ...,
    // Size). Length must be a power of two from 1 to Size; anything else
    // raises "data length must be power of 2" and changes nothing.
    void StepStretch(int Length, bool Inverse);

    std::span<const Extended> Data() const { return FData; }
    std::span<const Extended> LowPass() const { return FLowPass; }
    std::span<const Extended> HighPass() const { return FHighPass; }

private:
    // One step over Data[0 ... Length-1]; Length is a power of two up to
    // Size. Every step works in the component's kept scratch array.
    void TransformStep(int Length, bool Inverse);
    // The scratch array kept between calls, made on first use.
    QTX::StepScratch& Scratch();

    [[noreturn]] void RaiseError(const char* text) const;

    // Declaration order follows the component's fields.
    int FSize;
    std::vector<Extended> FData;
    int FOrder;
    std::vector<Extended> FLowPass;
    std::vector<Extended> FHighPass;
    TWLSigExtMode FSignalExtMode;
    TWaveletFamily FWaveletFamily;
    int FThreads;  // 0: all the process may use
    std::unique_ptr<QTX::StepScratch> FScratch;
};

// Basis function `index` of order `order` into the wavelet's buffer, as the
// viewer shows it: ZeroData, Order := order (written every time, also when
// unchanged), SetElement(index, 1.0), InverseLevels(levels). The wavelet's
// Size and SignalExtMode stay as the caller set them.
void SynthesiseBasisFunction(TWavelet1D& wavelet, int order, int index, int levels);
