#include "chart_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

#include "dump_errors.h"
#include "output_files.h"

namespace {

[[noreturn]] void Fail(const QIODevice& out, const char* what) {
    throw WriteFailure("cannot write the " + std::string(what) + " to " + OutputName(out) + ": " +
                       out.errorString().toStdString());
}

}  // namespace

void WriteChartPng(QWidget& chart, QIODevice& out) {
    // Encoded in memory first: the PNG writer would report a failing device
    // in its own words, without the system's reason.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!chart.grab().toImage().save(&buffer, "PNG")) Fail(out, "PNG picture");
    if (out.write(encoded) != encoded.size()) Fail(out, "PNG picture");
}

void WriteChartSvg(QWidget& chart, const QString& title, QIODevice& out) {
    // Recorded in memory first: the SVG generator does not report a device
    // that fails.
    QByteArray recorded;
    QBuffer buffer(&recorded);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // One SVG unit per screen pixel at the usual 96 dpi, so viewers show it
    // at the chart's size.
    generator.setResolution(96);
    generator.setSize(chart.size());
    generator.setViewBox(chart.rect());
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator)) Fail(out, "SVG picture");
    chart.render(&painter);
    painter.end();
    if (out.write(recorded) != recorded.size()) Fail(out, "SVG picture");
}
