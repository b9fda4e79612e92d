#include "scrollbar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

namespace {

// Keeps a left click on the track a page step, never a jump to the click.
class TTrackStepStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition) return false;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    auto* style = new TTrackStepStyle;
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::StrongFocus);
}

void TScrollBar::keyPressEvent(QKeyEvent* event) {
    // QScrollBar inverts its controls for vertical use, which turns Left and
    // Right around on a horizontal bar; every key is mapped here instead.
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            return;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            return;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            return;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            return;
        default:
            QScrollBar::keyPressEvent(event);
    }
}

void TScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    // The style draws no focus on a scroll bar, so a keyboard user could not
    // tell which bar the arrow keys move. The ring is the one the Exit button
    // shows when it has the focus: a rounded outline in the highlight colour
    // darkened by a quarter, on the bar's edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    painter.setPen(FocusRingColor(palette()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, -1, -1), 2, 2);
}

QColor TScrollBar::FocusRingColor(const QPalette& palette) {
    return palette.color(QPalette::Highlight).darker(125);
}
