/*
 * Keeps the chart's settings in one constant table with static lifetime, so the span handed out
 * stays valid.
 */
#include "chart_settings.h"

#include "basis_display.h"
#include "controltypes.h"

namespace {

// The x range ends at kViewerSize, 1 << 10 = 1024.
const TStoredSetting kRC1Settings[] = {
    {"MarginLeft", 50},
    {"MarginRight", 20},
    {"MarginTop", 20},
    {"MarginBottom", 40},
    {"GridStyle", QStringLiteral("gsNone")},
    {"Scale1XRangeLow", 0.0},
    {"Scale1XRangeHigh", static_cast<double>(kViewerSize)},
    {"Scale1YRangeLow", -1.0},
    {"Scale1YRangeHigh", 1.0},
    {"AutoRedraw", true},
};

}  // namespace

std::span<const TStoredSetting> ViewerChartSettings() { return kRC1Settings; }
