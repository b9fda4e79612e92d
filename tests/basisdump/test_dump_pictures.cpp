// basisdump's pictures: the PNG is the viewer's chart, pixel for pixel, and
// the SVG holds the same drawing at the size asked for. Symlets and
// Coiflets are drawn on the same chart from the samples the step gives.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <vector>

#include "QTX_extended_arithmetic.h"
#include "QTX_filter_families.h"
#include "dump_program.h"
#include "picture_assertions.h"
#include "step_chain.h"
#include "viewer_curve.h"
#include "viewer_sequence.h"
#include "viewer_test_support.h"

namespace {

// The viewer's chart after the user chose `order` and `coefficient`.
QImage ViewerChart(TForm1& form, int order, int coefficient) {
    ShowWith(form, order, coefficient);
    DeliverPendingEvents();
    return form.RC1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The samples of a family the component lacks, as the chart is handed them.
std::vector<double> StepSamples(const char* family, int order, int index, int size, int levels) {
    std::vector<double> samples;
    for (const Extended& value :
         SynthesisedOnTheStep(QTX::FamilyFilters(family, order), index, size, levels))
        samples.push_back(QTX::RoundedToDouble(value));
    return samples;
}

}  // namespace

TEST(DumpPictures, PngIsTheViewersChart) {
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 form;
    ASSERT_TRUE(ShowAndWait(form));
    ASSERT_EQ(form.RC1->size(), QSize(618, 473));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // The opening picture, the flat scaling function (the equal-values
    // fit), a short wavelet at the right edge, the longest filters.
    const std::pair<int, int> choices[] = {{1, 2}, {5, 1}, {1, 1024}, {30, 700}, {4, 7}};
    for (const auto& [order, coefficient] : choices) {
        SCOPED_TRACE("order " + std::to_string(order) + ", coefficient " +
                     std::to_string(coefficient));
        const QString name = QStringLiteral("chart-%1-%2.png").arg(order).arg(coefficient);
        const DumpRun run = RunDumpProgram({"--order", QString::number(order), "--index",
                                            QString::number(coefficient), "--png", name},
                                           folder.path());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());

        const QImage expected = ViewerChart(form, order, coefficient);
        const QImage written =
            QImage(QDir(folder.path()).filePath(name), "PNG").convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(SamePicture(expected, written));
    }
}

// Any other number of samples, or another family: the viewer's chart with
// its horizontal range set to the number of samples, showing them handed
// over as the viewer does.
TEST(DumpPictures, OtherSizesAndFamiliesSpanTheirSamplesOnTheViewersChart) {
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 form;
    ASSERT_TRUE(ShowAndWait(form));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const struct {
        int order, index, size, levels;
        const char* family = nullptr;  // PyWavelets' name; the default (Daubechies) if null
    } cases[] = {{3, 5, 256, 8},           {2, 2, 4096, 12},          {1, 3, 8, 3},
                 {8, 80, 1024, 10, "sym"}, {5, 80, 1024, 10, "coif"}, {17, 300, 512, 9, "coif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) +
                     (c.family ? std::string(" ") + c.family : ""));
        QStringList arguments = {
            "--index",  QString::number(c.index),  "--size", QString::number(c.size),
            "--levels", QString::number(c.levels), "--png",  "chart.png",
            "--force"};
        if (c.family)
            arguments << "--wavelet" << c.family + QString::number(c.order);
        else
            arguments << "--order" << QString::number(c.order);
        const DumpRun run = RunDumpProgram(arguments, folder.path());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();

        std::vector<double> samples;
        if (c.family) {
            samples = StepSamples(c.family, c.order, c.index, c.size, c.levels);
        } else {
            TWavelet1D wavelet;
            wavelet.SetSize(c.size);
            SynthesiseAsTheViewerDoes(wavelet, c.order, c.index, c.levels);
            samples = Elements(wavelet);
        }
        TPlotChart& chart = *form.RC1;
        chart.SetScale1XRangeHigh(c.size);
        chart.ClearDisplayList();
        AddCurveAsTheViewerDoes(chart, samples);
        chart.FitVerticalRange(1, 5.0);
        chart.Redisplay();
        DeliverPendingEvents();
        const QImage expected = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage written = QImage(QDir(folder.path()).filePath("chart.png"), "PNG")
                                   .convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(SamePicture(expected, written));
    }
}

// --width and --height size both pictures; the SVG is one a renderer
// accepts, one unit a pixel, with the curve as a polyline.
TEST(DumpPictures, SvgAndPngTakeTheSizeAskedFor) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DumpRun run = RunDumpProgram(
        {"--order", "2", "--index", "6", "--size", "256", "--png", "wide.png", "--svg", "wide.svg",
         "--width", "800", "--height=300", "--output", "wide.csv"},
        folder.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QDir dir(folder.path());
    EXPECT_EQ(QImage(dir.filePath("wide.png"), "PNG").size(), QSize(800, 300));

    QSvgRenderer renderer(dir.filePath("wide.svg"));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 300));
    QFile svg(dir.filePath("wide.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<title>Daubechies order 2, coefficient 6</title>"));
    EXPECT_TRUE(text.contains("<polyline"));

    // The numbers went to their file, none to standard output.
    EXPECT_TRUE(run.out.isEmpty());
    QFile numbers(dir.filePath("wide.csv"));
    ASSERT_TRUE(numbers.open(QIODevice::ReadOnly));
    EXPECT_EQ(Lines(numbers.readAll()).size(), 257u);
}

// The SVG's title names the family and order as the Daubechies one does,
// however the wavelet was named.
TEST(DumpPictures, SvgTitleNamesTheFamily) {
    const struct {
        QStringList arguments;
        const char* title;
    } cases[] = {
        {{"--wavelet", "sym8", "--index", "80"}, "Symlets order 8, coefficient 80"},
        {{"--family", "coiflets", "--order", "5", "--index", "7"},
         "Coiflets order 5, coefficient 7"},
        {{"--wavelet", "haar", "--index", "3"}, "Daubechies order 1, coefficient 3"},
        {{"--family", "daubechies", "--order", "4", "--index", "7"},
         "Daubechies order 4, coefficient 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const DumpRun run = RunDumpProgram(QStringList(c.arguments) << "--svg"
                                                                    << "-");
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("<title>" + QByteArray(c.title) + "</title>"))
            << run.out.left(400).toStdString();
        EXPECT_TRUE(run.out.contains("<polyline"));
    }
}
