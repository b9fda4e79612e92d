#include "QTX_wavelet.h"

#include <algorithm>
#include <memory>
#include <new>

#include "QTX_block_team.h"
#include "QTX_daubechies.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_step_scratch.h"
#include "QTX_transform_levels.h"
#include "QTX_transform_step.h"

namespace {

constexpr const char* kTextBadSize = ": data length must be power of 2";
constexpr const char* kTextNoMemory = ": not enough memory on heap";
constexpr const char* kTextBadOrder = ": invalid order of Daubechies wavelet family";
constexpr const char* kTextBadThreads = ": thread count must not be negative";

bool IsValidSize(int value) {
    return value >= 1 && value <= TWavelet1D::kMaxSize && (value & (value - 1)) == 0;
}

}  // namespace

TWavelet1D::TWavelet1D(QObject* owner)
    : QObject(owner),
      FSize(256),
      FOrder(0),
      FSignalExtMode(wseWrap),
      FWaveletFamily(wlfDaubechies),
      FThreads(0) {
    SetOrder(2);
    try {
        FData.assign(static_cast<std::size_t>(FSize), 0.0L);
    } catch (const std::bad_alloc&) {
        RaiseError(kTextNoMemory);
    }
}

TWavelet1D::~TWavelet1D() = default;

void TWavelet1D::RaiseError(const char* text) const {
    const std::string message = "Component \"" + objectName().toStdString() + "\"" + text;
    if (text == kTextNoMemory) throw EQTXWaveletOutOfMemory(message);
    throw EQTXWaveletError(message);
}

void TWavelet1D::SetWaveletFamily(TWaveletFamily value) { FWaveletFamily = value; }

void TWavelet1D::SetOrder(int value) {
    if (value < QTX::kMinDaubechiesOrder || value > QTX::kMaxDaubechiesOrder)
        RaiseError(kTextBadOrder);
    const int taps = 2 * value;
    const std::span<const Extended> table = QTX::DaubechiesTable(value);
    // Both filters are built aside and swapped in with Order, so that running
    // out of memory half-way leaves all three as they were: a step must never
    // meet filters whose length differs from 2 * Order.
    std::vector<Extended> low(table.begin(), table.end());
    // (Made as a copy, every value then written: no long double is formed.)
    std::vector<Extended> high(low);
    // HighPass is the alternating flip: reversed, with the values that then
    // stand at odd positions negated (exactly, by the sign bit).
    for (int i = 0; i < taps; ++i) {
        if (i % 2 == 0)
            QTX::StoreNegated(high[taps - 1 - i], low[i]);
        else
            QTX::StoreValue(high[taps - 1 - i], QTX::LoadValue(low[i]));
    }
    FLowPass.swap(low);
    FHighPass.swap(high);
    FOrder = value;
}

void TWavelet1D::SetSize(int value) {
    if (!IsValidSize(value)) RaiseError(kTextBadSize);
    if (value == FSize) {
        ZeroData();
        return;
    }
    // The old scratch goes first, so that it never stands beside the old
    // buffer and the new one at once.
    FScratch.reset();
    std::vector<Extended> fresh;
    try {
        fresh.assign(static_cast<std::size_t>(value), 0.0L);
    } catch (const std::bad_alloc&) {
        RaiseError(kTextNoMemory);
    }
    FData.swap(fresh);
    FSize = value;
}

void TWavelet1D::SetSignalExtMode(TWLSigExtMode value) { FSignalExtMode = value; }

int TWavelet1D::UsableCpuCount() { return QTX::UsableCpuCount(); }

void TWavelet1D::SetThreads(int count) {
    if (count < 0) RaiseError(kTextBadThreads);
    FThreads = count;
}

void TWavelet1D::ZeroData() { std::fill(FData.begin(), FData.end(), Extended{}); }

double TWavelet1D::GetElement(int Index) const {
    if (Index < 1 || Index > FSize) return 0.0;
    return QTX::RoundedToDouble(FData[static_cast<std::size_t>(Index - 1)]);
}

void TWavelet1D::SetElement(int Index, double Value) {
    if (Index < 1 || Index > FSize) return;
    QTX::StoreFromDouble(FData[static_cast<std::size_t>(Index - 1)], Value);
}

QTX::StepScratch& TWavelet1D::Scratch() {
    if (!FScratch) FScratch = std::make_unique<QTX::StepScratch>();
    return *FScratch;
}

void TWavelet1D::SingleStep(bool Inverse) { TransformStep(FSize, Inverse); }

void TWavelet1D::TransformLevels(int Levels, bool Inverse) {
    // The component's scratch array serves all the steps.
    QTX::TransformLevelsFast(FData.data(), FSize, Levels, Inverse, FLowPass, FHighPass,
                             FSignalExtMode, QTX::StepSharing{FThreads}, Scratch());
}

void TWavelet1D::InverseLevels(int Levels) { TransformLevels(Levels, true); }

void TWavelet1D::StepStretch(int Length, bool Inverse) {
    if (!IsValidSize(Length) || Length > FSize) RaiseError(kTextBadSize);
    TransformStep(Length, Inverse);
}

void TWavelet1D::TransformStep(int Length, bool Inverse) {
    QTX::TransformStepFast(FData.data(), Length, FLowPass, FHighPass, FSignalExtMode, Inverse,
                           QTX::StepSharing{FThreads}, &Scratch());
}

void SynthesiseBasisFunction(TWavelet1D& wavelet, int order, int index, int levels) {
    wavelet.ZeroData();
    wavelet.SetOrder(order);
    wavelet.SetElement(index, 1.0);
    wavelet.InverseLevels(levels);
}
