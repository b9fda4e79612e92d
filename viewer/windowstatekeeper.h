#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

// Keeps a fixed-size window out of the maximised and full-screen states.
// Under X11 the window manager refuses them, told by the size hints. A
// Wayland compositor may grant them all the same (Qt's own frame has a
// maximise box, and compositors have shortcuts), and Qt 6.4 then keeps the
// size but not the state the compositor asked for: weston 10 ends the
// program with a protocol error on its next frame, since a maximised
// window must fill the size it was given. So whenever the window system
// puts the window in either state, the keeper asks to leave it, and the
// compositor puts the frame back where it was.
//
// On Wayland a maximised window leaves through full screen, for a frame:
// weston 10 answers unset_maximized alone with no new configure when the
// window has not drawn since it was maximised, and the maximised state it
// acknowledged would still apply to its next frame; set_fullscreen gets a
// configure that accepts the fixed size, and unset_fullscreen then one back
// to normal.
//
// A window system that answers a request to leave with the same state again
// (a kiosk compositor keeps every window full screen) has the last word:
// the keeper asks once and then waits until the window is normal again.
//
// The keeper is a child of the window.
class TWindowStateKeeper : public QObject {
public:
    explicit TWindowStateKeeper(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the keeper has asked the window system for, and is waiting on.
    enum class TStep { None, ToFullScreen, ToNormal, GaveUp };

    // The window system's word on the window's state.
    void Answer(Qt::WindowStates state);
    void Leave();

    QWidget* window_;
    QPointer<QWindow> native_;
    TStep step_ = TStep::None;
};
