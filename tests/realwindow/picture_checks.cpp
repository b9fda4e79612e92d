/*
 * Judges a screenshot by its pixels, looking in the rectangles that window_layout.h supplies. The
 * checks share no state: each one adds its findings to the caller's list. CheckCurve rebuilds the
 * expected line from the samples through MapPolyline and FittedRange, while the label and button
 * checks measure the box that DarkBox finds. Pixels are read at fixed coordinates without a bounds
 * test, so the picture must have the size CheckClientSize expects before the other checks run.
 */
#include "picture_checks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "haar_basis.h"
#include "window_layout.h"

namespace realwindow {

namespace {

// Text and curve are black, antialiased text has grey edges; frames, panel and
// button faces are lighter than this.
bool IsDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 0x80; }

// Between this limit and IsDark's lies a band that is neither: a mid-grey pixel is a stray when
// off the curve, yet does not count as ink on it.
bool IsWhite(QRgb pixel) { return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 0xF8; }

QString Where(int x, int y) { return QStringLiteral("(%1,%2)").arg(x).arg(y); }

// The mask drops the alpha byte, so opaque black prints as #000000.
QString Colour(QRgb pixel) { return QStringLiteral("#%1").arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// Collects the first few places of one kind of fault and how many there were.
class TFaultList {
public:
    explicit TFaultList(QString what) : what_(std::move(what)) {}

    void Add(const QString& place) {
        // Counting goes on past five, so the report gives the true total while the list of places
        // stays short.
        if (count_++ < 5) places_ << place;
    }

    void Report(QStringList& failures) const {
        // With nothing recorded no line is added, so callers can report unconditionally.
        if (count_ == 0) return;
        failures << QStringLiteral("%1: %2 place(s), e.g. %3").arg(what_).arg(count_).arg(places_.join(' '));
    }

private:
    QString what_;
    QStringList places_;
    int count_ = 0;
};

// Bounding box of the dark pixels inside `area`; null when there are none.
QRect DarkBox(const QImage& shot, QRect area, int* count = nullptr) {
    // The limits start inverted so that the first dark pixel sets all four edges.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN, dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsDark(shot.pixel(x, y))) {
                ++dark;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (count) *count = dark;
    return dark ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// The chart's mapping: the range's low end on the plot area's first pixel, its
// high end on the last, rounded to the nearest pixel.
int PixelOffset(double fraction, int pixels) {
    // Using pixels - 1 keeps the high end inside the area: for 101 pixels, fraction 0 gives 0, 0.5
    // gives 50 and 1 gives 100.
    return static_cast<int>(std::floor(fraction * (pixels - 1) + 0.5));
}

struct TPolylinePoint {
    int X;
    int Y;
};

// The pen move to sample 1 and the lines to samples 1 ... 1024, in pixels.
std::vector<TPolylinePoint> MapPolyline(const std::vector<double>& samples) {
    const TVerticalRange range = FittedRange(samples);
    const auto point = [&](int index) {
        const double x = index, y = samples[index - 1];
        // Sample i is plotted at x = i on an axis from 0 to 1024, so the last sample lands on the
        // last column. The vertical fraction is taken down from High because picture rows grow
        // downwards.
        return TPolylinePoint{kPlotArea.left() + PixelOffset(x / 1024.0, kPlotArea.width()),
                              kPlotArea.top() + PixelOffset((range.High - y) / (range.High - range.Low),
                                                            kPlotArea.height())};
    };
    // The first two points coincide, so segment 1 has no length. This reads the first sample, so
    // the list must not be empty.
    std::vector<TPolylinePoint> points{point(1)};
    for (int i = 1; i <= static_cast<int>(samples.size()); ++i) points.push_back(point(i));
    return points;
}

}  // namespace

void CheckClientSize(const QImage& shot, QStringList& failures) {
    if (shot.width() != kClientWidth || shot.height() != kClientHeight)
        failures << QStringLiteral("client area is %1x%2, expected %3x%4")
                        .arg(shot.width())
                        .arg(shot.height())
                        .arg(kClientWidth)
                        .arg(kClientHeight);
}

void CheckPlotFrame(const QImage& shot, QStringList& failures) {
    const QRect ring = kPlotArea.adjusted(-1, -1, 1, 1);
    TFaultList gaps(QStringLiteral("plot frame not black around ") +
                    QStringLiteral("%1,%2 %3x%4")
                        .arg(kPlotArea.left())
                        .arg(kPlotArea.top())
                        .arg(kPlotArea.width())
                        .arg(kPlotArea.height()));
    for (int x = ring.left(); x <= ring.right(); ++x)
        for (int y : {ring.top(), ring.bottom()})
            if (!IsDark(shot.pixel(x, y))) gaps.Add(Where(x, y));
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x : {ring.left(), ring.right()})
            if (!IsDark(shot.pixel(x, y))) gaps.Add(Where(x, y));
    gaps.Report(failures);
}

void CheckCurve(const QImage& shot, const std::vector<double>& samples, QStringList& failures) {
    const std::vector<TPolylinePoint> points = MapPolyline(samples);
    TFaultList strays(QStringLiteral("non-white pixels off the expected curve"));
    TFaultList missingColumns(QStringLiteral("columns the curve crosses without a dark pixel"));
    TFaultList missingRows(QStringLiteral("rows of a rise or drop without a dark pixel"));

    for (int x = kPlotArea.left(); x <= kPlotArea.right(); ++x) {
        // Rows the curve may occupy in this column: those of every segment
        // that reaches it, give or take one pixel.
        int low = INT_MAX, high = INT_MIN;
        bool crossed = false;
        for (size_t i = 1; i < points.size(); ++i) {
            const auto [left, right] = std::minmax(points[i - 1].X, points[i].X);
            // The extra column on either side only widens the rows where ink is allowed. A column
            // counts as crossed just when a segment truly spans it, so the slack never demands a
            // dark pixel.
            if (x < left - 1 || x > right + 1) continue;
            crossed = crossed || (x >= left && x <= right);
            // A segment allows its full height in each column it reaches: one from row 40 to row
            // 90 permits rows 39 to 91, whatever its slope.
            low = std::min({low, points[i - 1].Y - 1, points[i].Y - 1});
            high = std::max({high, points[i - 1].Y + 1, points[i].Y + 1});
        }
        bool dark = false;
        for (int y = kPlotArea.top(); y <= kPlotArea.bottom(); ++y) {
            const QRgb pixel = shot.pixel(x, y);
            // If no segment reaches this column, low is still INT_MAX and high INT_MIN, so this
            // test fails for each row and the whole column must be white.
            if (y >= low && y <= high)
                dark = dark || IsDark(pixel);
            else if (!IsWhite(pixel))
                strays.Add(Where(x, y) + Colour(pixel));
        }
        if (crossed && !dark) missingColumns.Add(QStringLiteral("x=%1").arg(x));
    }

    // A connected line has a pixel in every row between its ends.
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [left, right] = std::minmax(points[i - 1].X, points[i].X);
        const auto [top, bottom] = std::minmax(points[i - 1].Y, points[i].Y);
        for (int y = top; y <= bottom; ++y) {
            bool dark = false;
            for (int x = left - 1; x <= right + 1 && !dark; ++x) dark = IsDark(shot.pixel(x, y));
            // Neighbouring segments share an end point, so one light row can be recorded more than
            // once; the total counts pairs of segment and row.
            if (!dark) missingRows.Add(QStringLiteral("y=%1 near x=%2").arg(y).arg(left));
        }
    }
    strays.Report(failures);
    missingColumns.Report(failures);
    missingRows.Report(failures);
}

void CheckNumberField(const QImage& shot, QRect field, const QString& name, QStringList& failures) {
    // Inside the 2-pixel sunken frame.
    const QRect inside = field.adjusted(2, 2, -2, -2);
    int count = 0;
    const QRect text = DarkBox(shot, inside, &count);
    // A few stray dark pixels are not taken for a digit. Returning here also keeps a null box out
    // of the position tests below.
    if (count < 6) {
        failures << name + QStringLiteral(" shows no digits in its field at %1,%2")
                               .arg(field.left())
                               .arg(field.top());
        return;
    }
    // At least one column or row without dark pixels must remain on each side, since ink on the
    // innermost edge may be text that was cut off.
    if (text.left() == inside.left() || text.right() == inside.right() || text.top() == inside.top() ||
        text.bottom() == inside.bottom())
        failures << name + QStringLiteral(" text reaches the edge of its field (clipped?)");
    // Twice the centres, to stay in integers: at most 2 pixels off centre.
    const int offCentre = (text.left() + text.right()) - (field.left() + field.right());
    // A field spanning x=192 to 240 sums to 432. Text from 212 to 226 sums to 438, a difference of
    // 6, so it is three pixels off and fails.
    if (std::abs(offCentre) > 4)
        failures << name + QStringLiteral(" text is not centred: spans x=%1..%2 in field x=%3..%4")
                               .arg(text.left())
                               .arg(text.right())
                               .arg(field.left())
                               .arg(field.right());
}

void CheckExitButton(const QImage& shot, const QImage& glyph, QStringList& failures) {
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    const auto matchesAt = [&](int left, int top) {
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb pixel = glyph.pixel(x, y);
                // Transparent glyph pixels are skipped, so the button face may have any colour
                // there. The others must match exactly, alpha byte included.
                if (pixel != transparent && pixel != shot.pixel(left + x, top + y)) return false;
            }
        return true;
    };
    QRect drawn;
    // Tries each position where the glyph fits wholly inside the button, from the top row down.
    // The break leaves only the inner loop, so the outer condition also tests whether a match was
    // found.
    for (int top = kExitButton.top(); top + glyph.height() - 1 <= kExitButton.bottom() && drawn.isNull(); ++top)
        for (int left = kExitButton.left(); left + glyph.width() - 1 <= kExitButton.right(); ++left)
            if (matchesAt(left, top)) {
                drawn = QRect(QPoint(left, top), glyph.size());
                break;
            }
    if (drawn.isNull()) {
        failures << QStringLiteral("Exit glyph not found 1:1 in the button at %1,%2 %3x%4")
                        .arg(kExitButton.left())
                        .arg(kExitButton.top())
                        .arg(kExitButton.width())
                        .arg(kExitButton.height());
        // The remaining tests all measure from the glyph's position, so they cannot go on without
        // it.
        return;
    }

    TFaultList shownTransparent(QStringLiteral("Exit glyph's transparent colour ") + Colour(transparent) +
                                QStringLiteral(" is painted"));
    // matchesAt ignored these pixels, so they are judged here: if the transparent colour shows in
    // the screenshot at one of them, the glyph was painted without its transparency.
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (glyph.pixel(x, y) == transparent && shot.pixel(drawn.left() + x, drawn.top() + y) == transparent)
                shownTransparent.Add(Where(drawn.left() + x, drawn.top() + y));
    shownTransparent.Report(failures);

    // Sums of opposite edges are twice the centres, so the limit of 4 allows two pixels up or
    // down.
    const int verticalOffset = (drawn.top() + drawn.bottom()) - (kExitButton.top() + kExitButton.bottom());
    if (std::abs(verticalOffset) > 4)
        failures << QStringLiteral("Exit glyph at y=%1 is not centred vertically").arg(drawn.top());

    // The caption: dark pixels right of the glyph, inside the button's bevel.
    const QRect inner = kExitButton.adjusted(3, 3, -3, -3);
    // Starting one column past the glyph keeps the glyph's own dark pixels out of the caption's
    // box.
    const QRect captionArea(QPoint(drawn.right() + 1, inner.top()), inner.bottomRight());
    int count = 0;
    const QRect caption = DarkBox(shot, captionArea, &count);
    if (count < 10) {
        failures << QStringLiteral("no Exit caption right of the glyph");
        return;
    }
    // Counts the columns strictly between the two: a glyph ending at x=540 and a caption starting
    // at x=545 leave a gap of 4.
    const int gap = caption.left() - drawn.right() - 1;
    if (gap < 2 || gap > 8)
        failures << QStringLiteral("caption starts %1 pixels right of the glyph, expected about 4").arg(gap);
    // Glyph and caption are measured as one block, from the glyph's left edge to the caption's
    // last dark column, and may sit up to three pixels off centre.
    const int offCentre = (drawn.left() + caption.right()) - (kExitButton.left() + kExitButton.right());
    if (std::abs(offCentre) > 6)
        failures << QStringLiteral("glyph and caption (x=%1..%2) are not centred in the button x=%3..%4")
                        .arg(drawn.left())
                        .arg(caption.right())
                        .arg(kExitButton.left())
                        .arg(kExitButton.right());
}

int TextWidth(const QImage& shot, QRect field) {
    // Uses the same two-pixel inset as CheckNumberField. The width runs from the first dark column
    // to the last, so gaps between digits are included.
    const QRect text = DarkBox(shot, field.adjusted(2, 2, -2, -2));
    return text.isNull() ? 0 : text.width();
}

// Compares whole pixel values, so the smallest change in one channel counts. Both pictures must
// cover the region.
int DifferingPixels(const QImage& a, const QImage& b, QRect region) {
    int differing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

}  // namespace realwindow
