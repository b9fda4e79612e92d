/*
 * Formats fixed decimals and drops the minus sign by looking at the rounded text, not the value,
 * so -0.004 at two decimals ends as "0.00".
 */
#include "decimaltext.h"

#include <algorithm>

namespace controls {

bool ShowsZero(const QString& text) {
    for (QChar c : text) {
        if (c == u'e' || c == u'E') break;  // the exponent does not decide the sign
        if (c.isDigit() && c != u'0') return false;
    }
    // A text without digits counts as zero too.
    return true;
}

QString WithoutMinusOnZero(QString text) {
    if (text.startsWith(u'-') && ShowsZero(text)) text.remove(0, 1);
    return text;
}

QString FixedDecimals(double value, int decimals) {
    return WithoutMinusOnZero(QString::number(value, 'f', std::clamp(decimals, 0, kMaxDecimals)));
}

}  // namespace controls
