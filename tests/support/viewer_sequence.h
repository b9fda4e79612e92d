#pragma once

#include <vector>

#include "QTX_wavelet.h"

// The viewer's compute sequence, written out once for the tests to compare
// against; it is kept apart from the program's own (viewer/basis_display)
// on purpose. Size and SignalExtMode are the caller's.
inline void SynthesiseAsTheViewerDoes(TWavelet1D& wavelet, int order, int coefficient,
                                      int levels = 10) {
    wavelet.ZeroData();
    wavelet.SetOrder(order);
    wavelet.SetElement(coefficient, 1.0);
    wavelet.InverseLevels(levels);
}

// Every element as GetElement gives it, element i at [i - 1]: what the
// viewer reads from the buffer for its chart.
inline std::vector<double> Elements(const TWavelet1D& wavelet) {
    std::vector<double> elements;
    for (int i = 1; i <= wavelet.Size(); ++i) elements.push_back(wavelet.GetElement(i));
    return elements;
}
