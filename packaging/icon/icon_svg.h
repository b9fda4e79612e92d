#pragma once

#include <string>

// The program's icon: one Daubechies wavelet drawn on a rounded tile, as SVG
// text. The curve is computed with TWavelet1D each time, so the icon is a
// picture of the engine's own result and never a hand-drawn copy of it.
std::string WaveletIconSvg();
