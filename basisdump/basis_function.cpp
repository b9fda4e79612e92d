/*
 * Runs one synthesis on a wavelet object local to the call, then copies the result out twice: as
 * doubles read through the 1-based GetElement, and as the Extended values behind them.
 */
#include "basis_function.h"

#include "QTX_wavelet.h"
#include "basis_display.h"

BasisFunction SynthesiseBasis(const BasisRequest& request) {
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
