#include "basis_display.h"

#include "QTX_wavelet.h"
#include "plotchart.h"

namespace {

constexpr double kFitMarginPercent = 5.0;

}  // namespace

void SynthesiseBasisFunction(TWavelet1D& wavelet, int order, int coefficient, int levels) {
    wavelet.ZeroData();
    wavelet.SetOrder(order);
    wavelet.SetElement(coefficient, 1.0);
    wavelet.InverseLevels(levels);
}

void PlotBasisFunction(TPlotChart& chart, const TWavelet1D& wavelet) {
    chart.ClearDisplayList();
    chart.AddPenMove(1, wavelet.GetElement(1));
    const int size = wavelet.Size();
    for (int i = 1; i <= size; ++i) chart.AddPenLine(i, wavelet.GetElement(i));
    chart.FitVerticalRange(1, kFitMarginPercent);
    chart.Redisplay();
}
