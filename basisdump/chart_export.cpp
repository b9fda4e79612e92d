#include "chart_export.h"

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
    const QImage picture = chart.grab().toImage();
    if (!picture.save(&out, "PNG")) Fail(out, "PNG picture");
}

void WriteChartSvg(QWidget& chart, const QString& title, QIODevice& out) {
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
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
}
