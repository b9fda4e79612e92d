#include "windowstatekeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
    // the state at once, before the compositor has answered, and each step
    // waits for that answer. The step is taken once the change has been
    // handled, outside the filter.
    if (watched == native_ && event->type() == QEvent::WindowStateChange && event->spontaneous() &&
        (native_->windowStates() & kRefused))
        QMetaObject::invokeMethod(this, &TWindowStateKeeper::Leave, Qt::QueuedConnection);
    return false;
}

void TWindowStateKeeper::Leave() {
    const Qt::WindowStates state = window_->windowState();
    if (!(state & kRefused)) return;
    if ((state & Qt::WindowMaximized) && OnWayland())
        window_->setWindowState((state & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    else
        window_->setWindowState(state & ~kRefused);
}
