#include "icon_svg.h"

#include <QTX_wavelet.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The wavelet of order 2, the best known of the family, at the third level:
// at this position its support, 3 x 128 of the 1024 samples, lies inside the
// buffer, so it shows whole and unwrapped.
constexpr int kOrder = 2;
constexpr int kIndex = 11;
constexpr int kSize = 1024;
constexpr int kLevels = 10;

// Icon geometry in SVG user units; the tile leaves a transparent border, as
// hicolor icons do, and the curve keeps clear of the tile's rounded corners.
constexpr double kCanvas = 256.0;
constexpr double kTileInset = 12.0;
constexpr double kTileRadius = 40.0;
constexpr double kCurveInsetX = 34.0;
constexpr double kCurveInsetY = 50.0;
constexpr int kSampleStep = 2;  // 1 in 2 samples is plenty at 256 pixels
// The tails of the support are too flat to see; the curve starts and ends
// where the wavelet reaches this share of its largest magnitude.
constexpr double kVisibleShare = 0.02;

std::vector<double> WaveletSamples() {
    TWavelet1D wavelet;
    wavelet.SetSize(kSize);
    wavelet.SetSignalExtMode(wseWrap);
    SynthesiseBasisFunction(wavelet, kOrder, kIndex, kLevels);
    std::vector<double> samples;
    for (int i = 1; i <= kSize; ++i) samples.push_back(wavelet.GetElement(i));
    return samples;
}

// Fixed notation with two decimals: the same text on every machine.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The visible part of the wavelet on the tile: it spans the curve area's
// width, and its range from minimum to maximum the area's height.
struct TileCurve {
    std::string points;  // the polyline, "x,y x,y ..."
    double axisY;        // where the value 0 lies
};

TileCurve CurveOnTile(const std::vector<double>& samples) {
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double threshold = kVisibleShare * std::max(-*low, *high);
    const auto visible = [threshold](double value) { return std::fabs(value) >= threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), visible);
    if (!(*high > *low)) throw std::runtime_error("the icon's wavelet is flat or not finite");
    const std::ptrdiff_t last =
        std::find_if(samples.rbegin(), samples.rend(), visible).base() - first - 1;

    const double width = kCanvas - 2 * kCurveInsetX;
    const double height = kCanvas - 2 * kCurveInsetY;
    const auto y = [&](double value) {
        return kCurveInsetY + height * (*high - value) / (*high - *low);
    };

    TileCurve curve{"", y(0.0)};
    const auto add = [&](std::ptrdiff_t offset) {
        const double x =
            kCurveInsetX + width * static_cast<double>(offset) / static_cast<double>(last);
        if (!curve.points.empty()) curve.points += ' ';
        curve.points += Number(x) + ',' + Number(y(first[offset]));
    };
    for (std::ptrdiff_t offset = 0; offset < last; offset += kSampleStep) add(offset);
    add(last);
    return curve;
}

}  // namespace

std::string WaveletIconSvg() {
    const TileCurve curve = CurveOnTile(WaveletSamples());
    const std::string canvas = Number(kCanvas);
    const std::string tile = Number(kCanvas - 2 * kTileInset);
    const std::string axis = Number(curve.axisY);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + canvas + "\" height=\"" + canvas +
           "\" viewBox=\"0 0 " + canvas + ' ' + canvas +
           "\">\n"
           "  <defs>\n"
           "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
           "      <stop offset=\"0\" stop-color=\"#fdfdfb\"/>\n"
           "      <stop offset=\"1\" stop-color=\"#d9dee6\"/>\n"
           "    </linearGradient>\n"
           "  </defs>\n"
           "  <rect x=\"" +
           Number(kTileInset) + "\" y=\"" + Number(kTileInset) + "\" width=\"" + tile +
           "\" height=\"" + tile + "\" rx=\"" + Number(kTileRadius) +
           "\" fill=\"url(#tile)\" stroke=\"#7a8596\" stroke-width=\"4\"/>\n"
           "  <line x1=\"" +
           Number(kCurveInsetX) + "\" y1=\"" + axis + "\" x2=\"" + Number(kCanvas - kCurveInsetX) +
           "\" y2=\"" + axis +
           "\" stroke=\"#a9b2bf\" stroke-width=\"4\"/>\n"
           "  <polyline fill=\"none\" stroke=\"#1f57b8\" stroke-width=\"11\" "
           "stroke-linejoin=\"round\" stroke-linecap=\"round\" points=\"" +
           curve.points +
           "\"/>\n"
           "</svg>\n";
}
