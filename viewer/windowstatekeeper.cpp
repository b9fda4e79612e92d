#include "windowstatekeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

TWindowStateKeeper::TWindowStateKeeper(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool TWindowStateKeeper::eventFilter(QObject* watched, QEvent* event) {
    // The native window exists from the first show on; its events, unlike
    // the widget's, also tell when the window system confirms a state the
    // keeper asked for.
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle() != native_) {
        native_ = window_->windowHandle();
        native_->installEventFilter(this);
    }
    // Only the window system's word counts: the keeper's own requests set
    // the state at once, before the compositor has answered.
    if (watched == native_ && event->type() == QEvent::WindowStateChange && event->spontaneous())
        Answer(native_->windowStates());
    return false;
}

void TWindowStateKeeper::Answer(Qt::WindowStates state) {
    if (!(state & kRefused)) {
        step_ = TStep::None;
        return;
    }
    switch (step_) {
        case TStep::GaveUp:
            return;
        case TStep::ToNormal:
            // Asked to leave, and given the state again.
            step_ = TStep::GaveUp;
            return;
        case TStep::ToFullScreen:
            step_ = (state & Qt::WindowFullScreen) ? TStep::ToNormal : TStep::GaveUp;
            break;
        case TStep::None:
            step_ = (state & Qt::WindowMaximized) && OnWayland() ? TStep::ToFullScreen
                                                                 : TStep::ToNormal;
            break;
    }
    if (step_ == TStep::GaveUp) return;
    // Asked once the change has been handled, outside the filter.
    QMetaObject::invokeMethod(this, &TWindowStateKeeper::Leave, Qt::QueuedConnection);
}

void TWindowStateKeeper::Leave() {
    const Qt::WindowStates state = window_->windowState();
    if (step_ == TStep::ToFullScreen)
        window_->setWindowState((state & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    else if (step_ == TStep::ToNormal)
        window_->setWindowState(state & ~kRefused);
}
