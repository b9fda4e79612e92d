#include "numformat.h"

#include <algorithm>
#include <cmath>

#include "decimaltext.h"

namespace controls {

namespace {

// llround is defined only while the result fits in a long long.
constexpr double kLargestRoundable = 9.2e18;

}  // namespace

QString FormatNumLabelValue(double value, TDisplayType type, int precision, bool comma,
                            bool forcePlusSign) {
    if (!std::isfinite(value)) return {};
    precision = std::clamp(precision, 0, kMaxDecimals);

    QString text;
    switch (type) {
        case dtInt:
            if (std::fabs(value) >= kLargestRoundable) return {};
            text = QString::number(std::llround(value));
            break;
        case dtFixP:
            text = FixedDecimals(value, precision);
            break;
        case dtExp:
            text = QString::number(value, 'e', precision);
            break;
    }

    // -0.4 shown as an integer, or -0.001 with two decimals, reads as zero
    // and gets no sign.
    text = WithoutMinusOnZero(text);
    if (forcePlusSign && !ShowsZero(text) && !text.startsWith(u'-')) text.prepend(u'+');
    if (comma) text.replace(u'.', u',');
    return text;
}

}  // namespace controls
