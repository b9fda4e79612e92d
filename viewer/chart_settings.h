#pragma once

#include <span>

#include "stored_settings.h"

// RC1's stored settings, the ones that shape the picture: margins, grid,
// the ranges of the visible scales and AutoRedraw; every other setting is
// the chart's default. The window applies them to RC1 when it builds its
// controls, and basisdump to its own chart, so both draw the same picture.
std::span<const TStoredSetting> ViewerChartSettings();
