/*
 * Shows a number as text in a framed field, with optional texts on either side. The setters go
 * through Store, which drops unchanged values, schedules a repaint and reports a changed text to
 * accessibility. The shown text is not kept: DisplayedText works it out from the current settings
 * whenever painting, a setter or a screen reader needs it, so these agree.
 */
#include "numlabel.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "accessibility.h"
#include "colors.h"
#include "devicegrid.h"
#include "numformat.h"
#include "windowfont.h"

using namespace controls;

namespace {

// Distance of the value text from the field's edge.
constexpr int kTextInset = 2;
// Rings of pixels in the field's 3-D frame.
constexpr int kBevelDepth = 2;

}  // namespace

TNumLabel::TNumLabel(QWidget* parent)
    : QWidget(parent), colorLabBakG_(BtnFaceColor()), colorOutBakG_(BtnFaceColor()) {
    setFont(WindowFont());
    InstallAccessibleControls();
}

// The result tells callers whether the field changed, so the width setters refresh the layout only
// then. Any clamping has to happen before the call, because the comparison and the stored value
// both use what is passed in.
template <typename T>
bool TNumLabel::Store(T& field, const T& value) {
    if (field == value) return false;
    // Must be taken before the assignment, since DisplayedText reads the fields directly.
    const QString shown = DisplayedText();
    field = value;
    update();
    // A screen reader hears the label by its text: it is told of every
    // change of that text, whichever setting made it, and of nothing else.
    if (DisplayedText() != shown) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    return true;
}

void TNumLabel::SetValue(double value) {
    // Writing the value already shown must not repaint (the viewer writes
    // both labels on every update). NaN never compares equal and so always
    // repaints, which is harmless.
    Store(value_, value);
}

QString TNumLabel::DisplayedText() const {
    if (empty_) return {};
    const QString text =
        FormatNumLabelValue(value_, displayType_, precision_, comma_, forcePlusSign_);
    if (text.isEmpty()) return overflowIndicator_;
    // With a label width of 60, text up to 54 pixels wide is shown. The indicator itself is not
    // measured; the clip in paintEvent cuts it if it is too wide.
    if (!FitsNumLabelField(QFontMetrics(font()).horizontalAdvance(text), labelWidth_))
        return overflowIndicator_;
    return text;
}

QRect TNumLabel::FieldRect() const { return QRect(leftSpace_, 0, labelWidth_, height()); }

QSize TNumLabel::sizeHint() const {
    // The height is at least 22: font metrics 14 pixels high give 22, and 20 pixels give 26.
    return QSize(leftSpace_ + labelWidth_ + 8, std::max(22, QFontMetrics(font()).height() + 6));
}

void TNumLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect field = FieldRect();
    // When transparent, both fills are left out, but the frame and texts are still drawn.
    if (!transparent_) {
        painter.fillRect(rect(), colorOutBakG_);
        painter.fillRect(field, colorLabBakG_);
    }

    // Two rings take 2 pixels from each side, so a field under 4 pixels either way gets no frame.
    if (field.width() >= 2 * kBevelDepth && field.height() >= 2 * kBevelDepth) {
        const bool system = colorScheme_ == csSystem;
        auto shade = [&](QPalette::ColorRole role, QRgb fixed) {
            return system ? palette().color(role) : QColor::fromRgb(fixed);
        };
        // Outer ring first, then inner: {shadow, light} for each.
        const QColor shadow[kBevelDepth] = {shade(QPalette::Dark, kBevelGrey),
                                            shade(QPalette::Shadow, kBevelDarkGrey)};
        const QColor light[kBevelDepth] = {shade(QPalette::Midlight, kBevelLightGrey),
                                           shade(QPalette::Light, kBevelWhite)};
        // Each ring is filled on device pixel boundaries, so that its four
        // sides keep one width at fractional scales.
        auto ring = [&](int depth, const QColor& topLeft, const QColor& bottomRight) {
            const auto sides = RingSides(field, depth, 1, painter.deviceTransform());
            // RingSides gives the corners to the left and right sides, so the top right corner
            // takes the bottomRight colour and the bottom left one takes topLeft.
            painter.fillRect(sides[fsdLeft], topLeft);
            painter.fillRect(sides[fsdTop], topLeft);
            painter.fillRect(sides[fsdRight], bottomRight);
            painter.fillRect(sides[fsdBottom], bottomRight);
        };
        for (int depth = 0; depth < kBevelDepth; ++depth) {
            switch (frameStyle_) {
                case fsNone:
                    break;
                case fsSimple:
                    if (depth == 0) ring(depth, shadow[0], shadow[0]);
                    break;
                case fsLowered:
                    ring(depth, shadow[depth], light[depth]);
                    break;
                case fsRaised:
                    // Raised swaps light and shadow and also reverses the depth: the outer ring
                    // uses entry 1 of each pair, the inner ring entry 0.
                    ring(depth, light[kBevelDepth - 1 - depth], shadow[kBevelDepth - 1 - depth]);
                    break;
            }
        }
    }

    const int flags = Qt::AlignVCenter | (alignment_ == taLeftJustify    ? Qt::AlignLeft
                                          : alignment_ == taRightJustify ? Qt::AlignRight
                                                                         : Qt::AlignHCenter);
    const QRect textArea = field.adjusted(kTextInset, 1, -kTextInset, -1);
    painter.save();
    // Clips by the full frame depth whatever the frame style, which keeps the value text off the
    // rings. The restore below lifts the clip, which would otherwise hide the side texts outside
    // the field.
    painter.setClipRect(field.adjusted(kBevelDepth, kBevelDepth, -kBevelDepth, -kBevelDepth));
    painter.setPen(colorLabText_);
    painter.drawText(textArea, flags, DisplayedText());
    painter.restore();

    painter.setPen(colorOutText_);
    if (!leftText_.isEmpty())
        painter.drawText(QRect(0, 0, leftSpace_ - kTextInset, height()),
                         Qt::AlignVCenter | Qt::AlignRight, leftText_);
    // QRect's right() is the last pixel inside the field, hence the + 1. The rectangle may run
    // past the widget's edge, where painting is clipped.
    if (!rightText_.isEmpty())
        painter.drawText(QRect(field.right() + 1 + kTextInset, 0, width(), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, rightText_);
}

void TNumLabel::SetDisplayType(TDisplayType type) { Store(displayType_, type); }
// Clamped first, so asking for 20 decimals when 17 are stored changes nothing.
void TNumLabel::SetPrecision(int decimals) { Store(precision_, std::clamp(decimals, 0, 17)); }
void TNumLabel::SetLeftSpace(int pixels) {
    // The left space is part of sizeHint, so a layout has to ask for the hint again.
    if (Store(leftSpace_, std::max(0, pixels))) updateGeometry();
}
void TNumLabel::SetLabelWidth(int pixels) {
    if (Store(labelWidth_, std::max(0, pixels))) updateGeometry();
}
void TNumLabel::SetAlignment(TAlignment alignment) { Store(alignment_, alignment); }
void TNumLabel::SetFrameStyle(TFrameStyle style) { Store(frameStyle_, style); }
void TNumLabel::SetColorScheme(TColorScheme scheme) { Store(colorScheme_, scheme); }
void TNumLabel::SetColorLabBakG(const QColor& color) { Store(colorLabBakG_, color); }
void TNumLabel::SetColorLabText(const QColor& color) { Store(colorLabText_, color); }
void TNumLabel::SetColorOutBakG(const QColor& color) { Store(colorOutBakG_, color); }
void TNumLabel::SetColorOutText(const QColor& color) { Store(colorOutText_, color); }
void TNumLabel::SetComma(bool on) { Store(comma_, on); }
void TNumLabel::SetForcePlusSign(bool on) { Store(forcePlusSign_, on); }
void TNumLabel::SetEmpty(bool on) { Store(empty_, on); }
void TNumLabel::SetTransparent(bool on) { Store(transparent_, on); }
void TNumLabel::SetOverflowIndicator(const QString& text) { Store(overflowIndicator_, text); }
void TNumLabel::SetLeftText(const QString& text) { Store(leftText_, text); }
void TNumLabel::SetRightText(const QString& text) { Store(rightText_, text); }
