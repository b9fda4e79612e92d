#pragma once

#include <QString>

class QIODevice;
class QWidget;

// The chart as it shows on screen, grabbed into a picture and written as
// PNG. Throws WriteFailure.
void WriteChartPng(QWidget& chart, QIODevice& out);

// The same painting recorded as SVG of the chart's size. Throws WriteFailure.
void WriteChartSvg(QWidget& chart, const QString& title, QIODevice& out);
