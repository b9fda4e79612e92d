#include "bitbtn.h"

#include <QBitmap>
#include <QImage>
#include <QKeyEvent>

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    QPixmap shown = glyph;
    if (!glyph.isNull()) {
        const QImage image = glyph.toImage();
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        shown.setMask(
            QBitmap::fromImage(image.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    }
    setIcon(QIcon(shown));
    setIconSize(glyph.size());
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter arrives with KeypadModifier; it is the same key to
    // the user, so only the modifiers a user holds down refuse the click.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        held == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
