/*
 * Helpers for tests that watch a real widget: they count its paint events, show it, drain the
 * event queue and count pixels in an image. ShowAndWait drains the queue once the window is
 * exposed, so that events left over from showing are handled before a test starts to measure.
 */
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <QtTest/QTest>

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return count_; }
    void Reset() { count_ = 0; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        // False lets the event go on to the widget, which still paints.
        return false;
    }

private:
    int count_ = 0;
};

// Delivers every pending event, update requests included. Several rounds,
// because handling one posted event may post the next.
inline void DeliverPendingEvents() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline bool ShowAndWait(QWidget& widget) {
    widget.show();
    const bool exposed = QTest::qWaitForWindowExposed(&widget);
    DeliverPendingEvents();
    return exposed;
}

inline bool IsDark(QRgb pixel) { return qGray(pixel) < 96; }

inline int CountPixels(const QImage& image, const QRect& area, bool (*predicate)(QRgb)) {
    int count = 0;
    // An area wholly outside the image becomes an empty rectangle and counts 0.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (predicate(image.pixel(x, y))) ++count;
    return count;
}
