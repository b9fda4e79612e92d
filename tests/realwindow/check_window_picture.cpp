// Judges one screenshot of the viewer's client area. Prints one line per
// fault and exits 1 if there is any, 0 if the picture is right, 2 on a usage
// error. The window checks (size, plot frame, digits in both numeric labels,
// the Exit button) always run; the options add expectations:
//
//   check_window_picture SHOT.png --glyph GLYPH.bmp
//       [--haar C]                  the order-1 curve of coefficient C
//       [--same REGION OTHER.png]   REGION identical to OTHER's
//       [--differs REGION OTHER.png]
//       [--wider REGION OTHER.png]  REGION's text over 1.5 times as wide
//
// REGION is one of window_layout.h's named regions.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "haar_basis.h"
#include "picture_checks.h"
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
    if (args.isEmpty()) return UsageError(QStringLiteral("no screenshot given"));

    const QImage shot = LoadRgb(args.takeFirst());
    if (shot.isNull()) return UsageError(QStringLiteral("cannot read the screenshot"));

    QStringList failures;
    CheckClientSize(shot, failures);
    if (!failures.isEmpty()) {
        std::printf("%s\n", qPrintable(failures.join('\n')));
        return 1;
    }
    CheckPlotFrame(shot, failures);
    CheckNumberField(shot, kOrderField, QStringLiteral("NLabOrder"), failures);
    CheckNumberField(shot, kCoeffField, QStringLiteral("NLabCoeff"), failures);

    bool glyphGiven = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--glyph") && !args.isEmpty()) {
            const QImage glyph = LoadRgb(args.takeFirst());
            if (glyph.isNull()) return UsageError(QStringLiteral("cannot read the glyph"));
            CheckExitButton(shot, glyph, failures);
            glyphGiven = true;
        } else if (option == QLatin1String("--haar") && !args.isEmpty()) {
            bool ok = false;
            const int coefficient = args.takeFirst().toInt(&ok);
            if (!ok || coefficient < 1 || coefficient > 1024)
                return UsageError(QStringLiteral("--haar needs a coefficient 1 to 1024"));
            CheckCurve(shot, HaarBasisSamples(coefficient), failures);
        } else if ((option == QLatin1String("--same") || option == QLatin1String("--differs") ||
                    option == QLatin1String("--wider")) &&
                   args.size() >= 2) {
            const TNamedRegion* region = FindRegion(args.takeFirst());
            if (!region) return UsageError(QStringLiteral("unknown region after ") + option);
            const QString otherPath = args.takeFirst();
            const QImage other = LoadRgb(otherPath);
            if (other.size() != shot.size()) return UsageError(QStringLiteral("cannot compare with ") + otherPath);
            const QString what = QLatin1String(region->Name) + QStringLiteral(" compared with ") + otherPath;
            const int differing = DifferingPixels(shot, other, region->Rect);
            if (option == QLatin1String("--same") && differing != 0)
                failures << what + QStringLiteral(": %1 pixels differ, expected none").arg(differing);
            if (option == QLatin1String("--differs") && differing == 0)
                failures << what + QStringLiteral(": identical, expected a change");
            if (option == QLatin1String("--wider")) {
                const int width = TextWidth(shot, region->Rect), otherWidth = TextWidth(other, region->Rect);
                if (2 * width <= 3 * otherWidth)
                    failures << what + QStringLiteral(": text %1 pixels wide, expected over 1.5 times %2")
                                           .arg(width)
                                           .arg(otherWidth);
            }
        } else {
            return UsageError(QStringLiteral("unknown or incomplete option ") + option);
        }
    }
    if (!glyphGiven) return UsageError(QStringLiteral("--glyph is required"));

    if (failures.isEmpty()) return 0;
    std::printf("%s\n", qPrintable(failures.join('\n')));
    return 1;
}
