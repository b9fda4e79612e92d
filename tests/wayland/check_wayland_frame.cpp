// Finds the viewer's window in a screenshot of a compositor's output and
// says what its frame shows. The test's desktop is one plain colour, so the
// frame is every pixel of another colour; the client area is where inside
// the frame the offscreen rendering of it fits best.
//
//   check_wayland_frame SCREENSHOT REFERENCE CLIENT.png
//
// Writes the client area as found to CLIENT.png, for check_window_picture
// to compare with REFERENCE, and prints for the test script:
//   frame X Y W H     the frame, in screenshot pixels
//   client X Y W H    the client area
//   boxes NAME...     the title bar's boxes right of its title, left to right:
//                     close (a cross), maximise (a square outline), minimise
//                     (a bar) or other; nothing after "boxes" when there is none
// Exits 0 when it found both, 1 when not (one line says why), 2 on a usage
// error.
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "window_layout.h"

namespace {

QImage LoadRgb(const char* path) {
    QImage image(QString::fromLocal8Bit(path));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & RGB_MASK;
}

// Every pixel that is not the desktop's colour, which the corner shows.
QRect Frame(const QImage& shot) {
    const QRgb desktop = At(shot, 0, 0);
    QRect frame;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (At(shot, x, y) != desktop) frame |= QRect(x, y, 1, 1);
    return frame;
}

// The offset inside `frame` where `reference` fits best, found on a sparse
// grid of its pixels; the check proper compares every pixel afterwards.
QPoint BestFit(const QImage& shot, const QRect& frame, const QImage& reference) {
    constexpr int kStep = 4;
    QPoint best = frame.topLeft();
    long bestMisses = -1;
    for (int top = frame.top(); top + reference.height() <= frame.bottom() + 1; ++top)
        for (int left = frame.left(); left + reference.width() <= frame.right() + 1; ++left) {
            long misses = 0;
            for (int y = 0; y < reference.height() && (bestMisses < 0 || misses < bestMisses);
                 y += kStep)
                for (int x = 0; x < reference.width(); x += kStep)
                    misses += At(shot, left + x, top + y) != At(reference, x, y);
            if (bestMisses < 0 || misses < bestMisses) {
                bestMisses = misses;
                best = QPoint(left, top);
            }
        }
    return best;
}

// The kind of box a glyph of the title bar draws, from its ink at its
// centre and at the middle of each edge of its bounding box: a cross has
// ink at the centre only, a square outline on the edges only.
QString BoxKind(const QImage& shot, const QRect& glyph, QRgb background, int scale) {
    if (glyph.height() <= 3 * scale && glyph.width() >= 2 * glyph.height())
        return QStringLiteral("minimise");
    const auto ink = [&](int x, int y) { return At(shot, x, y) != background; };
    const QPoint c = glyph.center();
    const int edges = ink(glyph.left(), c.y()) + ink(glyph.right(), c.y()) +
                      ink(c.x(), glyph.top()) + ink(c.x(), glyph.bottom());
    if (ink(c.x(), c.y()) && edges == 0) return QStringLiteral("close");
    if (!ink(c.x(), c.y()) && edges == 4) return QStringLiteral("maximise");
    return QStringLiteral("other");
}

// The glyphs of the title bar, the strip of the frame above the client area:
// runs of columns with ink, where gaps narrower than a few pixels (between
// the letters and words of the title) do not part two glyphs. The widest is
// the title; the boxes are those right of it.
QStringList Boxes(const QImage& shot, const QRect& titleBar, int scale) {
    if (titleBar.isEmpty()) return {};
    std::map<QRgb, int> counts;
    for (int y = titleBar.top(); y <= titleBar.bottom(); ++y)
        for (int x = titleBar.left(); x <= titleBar.right(); ++x) ++counts[At(shot, x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;

    std::vector<QRect> glyphs;
    const int widestGap = 6 * scale;
    int lastInk = -1;
    for (int x = titleBar.left(); x <= titleBar.right(); ++x) {
        QRect column;
        for (int y = titleBar.top(); y <= titleBar.bottom(); ++y)
            if (At(shot, x, y) != background) column |= QRect(x, y, 1, 1);
        if (column.isEmpty()) continue;
        if (glyphs.empty() || x - lastInk > widestGap)
            glyphs.push_back(column);
        else
            glyphs.back() |= column;
        lastInk = x;
    }
    if (glyphs.empty()) return {};
    const auto title =
        std::max_element(glyphs.begin(), glyphs.end(),
                         [](const QRect& a, const QRect& b) { return a.width() < b.width(); });
    QStringList boxes;
    for (auto glyph = title + 1; glyph != glyphs.end(); ++glyph)
        boxes << BoxKind(shot, *glyph, background, scale);
    return boxes;
}

QString Numbers(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int Failure(const QString& message) {
    std::printf("%s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: check_wayland_frame SCREENSHOT REFERENCE CLIENT.png\n");
        return 2;
    }
    const QImage shot = LoadRgb(argv[1]), reference = LoadRgb(argv[2]);
    if (shot.isNull() || reference.isNull()) {
        std::fprintf(stderr, "check_wayland_frame: cannot read a picture\n");
        return 2;
    }
    const int scale = reference.width() / realwindow::kClientWidth;

    const QRect frame = Frame(shot);
    if (frame.isEmpty()) return Failure(QStringLiteral("no window on the screenshot"));
    if (frame.width() < reference.width() || frame.height() < reference.height())
        return Failure(QStringLiteral("the window is %1x%2, smaller than the client area's %3x%4")
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(reference.width())
                           .arg(reference.height()));
    const QRect client(BestFit(shot, frame, reference), reference.size());
    if (!shot.copy(client).save(QString::fromLocal8Bit(argv[3]), "PNG"))
        return Failure(QStringLiteral("cannot write ") + QString::fromLocal8Bit(argv[3]));

    const QRect titleBar(client.left(), frame.top(), client.width(), client.top() - frame.top());
    const QStringList boxes = QStringList{QStringLiteral("boxes")} + Boxes(shot, titleBar, scale);
    std::printf("frame %s\nclient %s\n%s\n", qPrintable(Numbers(frame)),
                qPrintable(Numbers(client)), qPrintable(boxes.join(' ')));
    return 0;
}
