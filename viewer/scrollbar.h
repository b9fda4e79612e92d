#pragma once

#include <QScrollBar>

// A horizontal scroll bar that moves as the classic desktop one does: Left,
// Up and Page Up move left, Right, Down and Page Down right, Home and End go
// to the ends, and a click on the track beside the thumb moves by one page
// (one position here), whatever the platform style prefers. Qt raises
// valueChanged only when the position really changes, which the window
// relies on. The bar with the focus shows a focus ring.
class TScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit TScrollBar(QWidget* parent = nullptr);

    // The colour of the ring round the bar that has the focus.
    static QColor FocusRingColor(const QPalette& palette);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
