#include "basis_function.h"

#include <cstddef>

#include "QTX_dwt_step.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_wavelet.h"
#include "basis_display.h"
#include "wavelet_family.h"

namespace {

BasisFunction FromComponent(const BasisRequest& request) {
    TWavelet1D wavelet;
    wavelet.setObjectName(QStringLiteral("DWT1"));
    wavelet.SetSize(request.size);
    wavelet.SetSignalExtMode(request.mode);

    SynthesiseBasisFunction(wavelet, request.order, request.index, request.levels);

    BasisFunction basis;
    const int size = wavelet.Size();
    basis.values.reserve(static_cast<std::size_t>(size));
    for (int i = 1; i <= size; ++i) basis.values.push_back(wavelet.GetElement(i));
    basis.exact.assign(wavelet.Data().begin(), wavelet.Data().end());
    return basis;
}

// The component's sequence with the engine's step of any filter pair: the
// same buffer and coefficient layout, the inverse over the first 2, 4, ...
// samples up to 2^levels (TransformLevelsFast), each step taking the first
// half as approximations and the second as details. The component's wrap
// step is PyWavelets' periodization step with its output turned by
// F/2 - 1 samples, sample n being periodization's n + F/2 - 1 (round the
// stretch); turned so, these functions line up with the Daubechies ones
// exactly as the filters do (sym2 is db2).
BasisFunction Periodized(const BasisRequest& request) {
    const QTX::TFilterPair filters = FiltersOf(request.family, request.order);
    const auto size = static_cast<std::size_t>(request.size);
    std::vector<Extended> data(size), step(size);
    QTX::StoreFromDouble(data[static_cast<std::size_t>(request.index - 1)], 1.0);
    const std::size_t turn = filters.LowPass.size() / 2 - 1;
    std::size_t length = 2;
    for (int level = 0; level < request.levels && length <= size; ++level, length *= 2) {
        const std::size_t half = length / 2;
        const std::span<const Extended> coefficients(data.data(), length);
        QTX::DwtSynthesis(coefficients.first(half), coefficients.subspan(half), filters.LowPass,
                          filters.HighPass, dwmPeriodization,
                          std::span<Extended>(step.data(), length));
        for (std::size_t n = 0; n < length; ++n) data[n] = step[(n + turn) % length];
    }

    BasisFunction basis;
    basis.values.reserve(size);
    for (const Extended& value : data) basis.values.push_back(QTX::RoundedToDouble(value));
    basis.exact = std::move(data);
    return basis;
}

}  // namespace

BasisFunction SynthesiseBasis(const BasisRequest& request) {
    return request.family == WaveletFamily::Daubechies ? FromComponent(request)
                                                       : Periodized(request);
}
