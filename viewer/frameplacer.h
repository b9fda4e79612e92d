#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

class QWidget;

// Opens a top-level window with its frame at a position in the screen's own
// pixels, kept on the screen's available area (FramePlacement). Qt scales a
// window's position by the device pixel ratio and can only reach positions
// that are whole logical pixels (at a ratio of 2 only even ones), so on X11
// the window is moved natively: once just before it is mapped, and once
// more, if need be, when the window manager has said how large its frame
// is. On other platforms Qt's logical position stands in, rounded.
//
// The placer is a child of the window and acts on its first show only.
class TFramePlacer : public QObject, public QAbstractNativeEventFilter {
public:
    TFramePlacer(QWidget* window, QPoint designed);
    ~TFramePlacer() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceLogically();
    // Moves the native window's frame; returns false when not on X11.
    bool PlaceNatively();

    QWidget* window_;
    QPoint designed_;
    bool waitingForFrame_ = false;
    unsigned frameExtentsAtom_ = 0;
};
