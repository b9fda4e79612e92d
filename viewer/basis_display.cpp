#include "basis_display.h"

#include <cstddef>

#include "QTX_wavelet.h"
#include "plotchart.h"

namespace {

constexpr double kFitMarginPercent = 5.0;

// The hand-over for `count` samples, sample(i) giving sample i = 1 .. count.
template <typename Sample>
void HandOver(TPlotChart& chart, int count, Sample sample) {
    chart.ClearDisplayList();
    chart.AddPenMove(1, sample(1));
    for (int i = 1; i <= count; ++i) chart.AddPenLine(i, sample(i));
    chart.FitVerticalRange(1, kFitMarginPercent);
    chart.Redisplay();
}

}  // namespace

void PlotBasisFunction(TPlotChart& chart, const TWavelet1D& wavelet) {
    HandOver(chart, wavelet.Size(), [&wavelet](int i) { return wavelet.GetElement(i); });
}

void PlotSamples(TPlotChart& chart, std::span<const double> samples) {
    // Like GetElement, an index past the end reads 0: the pen move of an
    // empty list goes to (1, 0).
    HandOver(chart, static_cast<int>(samples.size()), [samples](int i) {
        const auto at = static_cast<std::size_t>(i - 1);
        return at < samples.size() ? samples[at] : 0.0;
    });
}
