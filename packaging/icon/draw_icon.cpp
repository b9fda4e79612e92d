// draw_icon: writes the program's icon as SVG and renders the same SVG to
// PNGs of the sizes asked for. It paints into images only, so it needs no
// GUI application object, no platform plugin and no runtime folder.
//   draw_icon SVG_FILE [SIZE PNG_FILE]...
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "icon_svg.h"

namespace {

constexpr int kDotsPerMetre = 3780;

void Save(const char* path, const QByteArray& bytes) {
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(std::string("cannot write ") + path);
}

QByteArray Png(const QByteArray& svg, int size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) throw std::runtime_error("the icon's SVG does not parse");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The PNG's resolution would otherwise come from the platform; 96 dpi
    // (3780 dots a metre) is what desktops assume of an icon.
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot encode a PNG");
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: draw_icon SVG_FILE [SIZE PNG_FILE]...\n");
        return 2;
    }
    try {
        const QByteArray svg = QByteArray::fromStdString(WaveletIconSvg());
        Save(argv[1], svg);
        for (int i = 2; i < argc; i += 2) {
            const int size = std::atoi(argv[i]);
            if (size < 1) throw std::runtime_error(std::string("not a size: ") + argv[i]);
            Save(argv[i + 1], Png(svg, size));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "draw_icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
