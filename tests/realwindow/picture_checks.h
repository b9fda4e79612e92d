#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <vector>

// Checks on a screenshot of the viewer's client area. Each appends a line to
// `failures` for every fault it finds; fonts may differ between machines, so
// text is judged by where its dark pixels lie, never by their shapes.
namespace realwindow {

void CheckClientSize(const QImage& shot, QStringList& failures);

// The black frame on the ring of pixels just outside the plot area.
void CheckPlotFrame(const QImage& shot, QStringList& failures);

// The curve of `samples` (x = 1 ... 1024, the vertical range fitted to them)
// as the chart maps it: dark pixels in every column and row it passes through,
// white plot background everywhere else. One pixel of slack either way allows
// for the rounding of the mapping.
void CheckCurve(const QImage& shot, const std::vector<double>& samples, QStringList& failures);

// Digits inside a numeric label's value field, centred and not clipped.
void CheckNumberField(const QImage& shot, QRect field, const QString& name, QStringList& failures);

// The glyph drawn 1:1 with its lower-left colour transparent, left of the
// caption, the pair centred in the button.
void CheckExitButton(const QImage& shot, const QImage& glyph, QStringList& failures);

// Width of the dark text in a field; 0 when it shows none.
int TextWidth(const QImage& shot, QRect field);

// Number of pixels in `region` where two screenshots differ.
int DifferingPixels(const QImage& a, const QImage& b, QRect region);

}  // namespace realwindow
