// Compares two screenshots of the viewer's client area, region by region.
// Prints one line per fault and exits 1 if there is any, 0 if every
// expectation holds, 2 on a usage error.
//
//   check_window_picture BEFORE.png AFTER.png [--scale N] [--same REGION]... [--differs REGION]...
//
// REGION is one of window_layout.h's named regions. Both pictures must have
// the designed client size, times N (default 1) for a window drawn at a
// device pixel ratio of N, whose regions are N times as large.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "picture_difference.h"
#include "window_layout.h"

using namespace realwindow;

namespace {

QImage LoadRgb(const QString& path) {
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

const TNamedRegion* FindRegion(const QString& name) {
    for (const TNamedRegion& region : kRegions)
        if (name == QLatin1String(region.Name)) return &region;
    return nullptr;
}

int UsageError(const QString& message) {
    std::fprintf(stderr, "check_window_picture: %s\n", qPrintable(message));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2) return UsageError(QStringLiteral("two screenshots are needed"));

    const QString beforePath = args.takeFirst(), afterPath = args.takeFirst();
    int scale = 1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0) {
        bool number = false;
        scale = at + 1 < args.size() ? args[at + 1].toInt(&number) : 0;
        if (!number || scale < 1)
            return UsageError(QStringLiteral("--scale needs a whole number from 1"));
        args.remove(at, 2);
    }
    const QImage before = LoadRgb(beforePath), after = LoadRgb(afterPath);
    if (before.isNull() || after.isNull())
        return UsageError(QStringLiteral("cannot read a screenshot"));

    QStringList failures;
    const QSize client(kClientWidth * scale, kClientHeight * scale);
    for (const auto& [path, image] : {std::pair{beforePath, before}, std::pair{afterPath, after}})
        if (image.size() != client)
            failures << QStringLiteral("%1 is %2x%3, expected the client area's %4x%5")
                            .arg(path)
                            .arg(image.width())
                            .arg(image.height())
                            .arg(client.width())
                            .arg(client.height());
    if (!failures.isEmpty()) {
        std::printf("%s\n", qPrintable(failures.join('\n')));
        return 1;
    }

    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if ((option != QLatin1String("--same") && option != QLatin1String("--differs")) ||
            args.isEmpty())
            return UsageError(QStringLiteral("unknown or incomplete option ") + option);
        const TNamedRegion* region = FindRegion(args.takeFirst());
        if (!region) return UsageError(QStringLiteral("unknown region after ") + option);
        const QRect scaled(region->Rect.topLeft() * scale, region->Rect.size() * scale);
        const TPictureDifference difference = PictureDifference(before, after, scaled);
        const int differing = difference.Count;
        if (option == QLatin1String("--same") && differing != 0)
            failures << QStringLiteral("%1: %2 pixels differ, expected none (the first at %3,%4)")
                            .arg(region->Name)
                            .arg(differing)
                            .arg(difference.First.x())
                            .arg(difference.First.y());
        if (option == QLatin1String("--differs") && differing == 0)
            failures << QStringLiteral("%1: unchanged, expected a change").arg(region->Name);
    }

    if (failures.isEmpty()) return 0;
    std::printf("%s\n", qPrintable(failures.join('\n')));
    return 1;
}
