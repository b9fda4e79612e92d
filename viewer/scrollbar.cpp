#include "scrollbar.h"

#include <QKeyEvent>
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
