#include "numformat.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

// llround is defined only while the result fits in a long long.
constexpr double kLargestRoundable = 9.2e18;

constexpr int kMaxPrecision = 17;

bool ShowsZero(const QString& text) {
    for (QChar c : text) {
        if (c == u'e' || c == u'E') break;  // the exponent does not decide the sign
        if (c.isDigit() && c != u'0') return false;
    }
    return true;
}

}  // namespace

QString FormatNumLabelValue(double value, TDisplayType type, int precision, bool comma,
                            bool forcePlusSign) {
    if (!std::isfinite(value)) return {};
    precision = std::clamp(precision, 0, kMaxPrecision);

    QString text;
    switch (type) {
        case dtInt:
            if (std::fabs(value) >= kLargestRoundable) return {};
            text = QString::number(std::llround(value));
            break;
        case dtFixP:
            text = QString::number(value, 'f', precision);
            break;
        case dtExp:
            text = QString::number(value, 'e', precision);
            break;
    }

    // -0.4 shown as an integer, or -0.001 with two decimals, reads as zero
    // and gets no sign.
    const bool zero = ShowsZero(text);
    if (zero && text.startsWith(u'-')) text.remove(0, 1);
    if (forcePlusSign && !zero && !text.startsWith(u'-')) text.prepend(u'+');
    if (comma) text.replace(u'.', u',');
    return text;
}

}  // namespace controls
