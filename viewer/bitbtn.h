#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button with a glyph left of its caption. The glyph's lower-left
// pixel names its transparent colour. Unlike a plain QPushButton outside a
// dialog, Enter clicks it while it has the focus, as the space bar does.
class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    QPixmap Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& glyph);
    void setGlyph(const QPixmap& glyph) { SetGlyph(glyph); }  // the name uic calls

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap glyph_;
};
