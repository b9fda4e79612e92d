/*
 * Derives the bold font from the regular one, so families and pixel size are set once.
 */
#include "windowfont.h"

#include <QStringList>

QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    // Steers Qt's font matching when none of the families above is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont WindowFontBold() {
    QFont font = WindowFont();
    font.setWeight(QFont::Bold);
    return font;
}
