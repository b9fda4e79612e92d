#include "dump_run.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "basis_function.h"
#include "chart_export.h"
#include "dump_errors.h"
#include "dump_options.h"
#include "number_tables.h"
#include "output_files.h"
#include "plotchart.h"
#include "viewer_chart.h"

namespace {

constexpr const char* kProgram = "basisdump";

// Qt's warnings about the environment (a missing XDG_RUNTIME_DIR, for
// instance) say nothing about the result and would break the rule that
// standard error carries one line at most; only its errors get through.
void ReportQtErrorsOnly(QtMsgType type, const QMessageLogContext& /*context*/,
                        const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

// The chart exists only inside a QApplication. The program needs no screen:
// unless told otherwise, Qt draws on its offscreen platform.
class PictureApplication {
public:
    PictureApplication() {
        qInstallMessageHandler(ReportQtErrorsOnly);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt reads its own options from argv; ours must not reach it.
        application_.emplace(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[16] = "basisdump";
    char* argv_[2] = {name_, nullptr};
    std::optional<QApplication> application_;
};

void DrawPictures(const DumpOptions& options, const BasisFunction& basis, QIODevice* png,
                  QIODevice* svg) {
    const PictureApplication application;
    TPlotChart chart;
    chart.resize(options.width, options.height);
    ApplyViewerChartSettings(chart, options.basis.size);
    PlotSamples(chart, basis.values);
    if (png) WriteChartPng(chart, *png);
    if (svg) {
        const QString title = QStringLiteral("Daubechies order %1, coefficient %2")
                                  .arg(options.basis.order)
                                  .arg(options.basis.index);
        WriteChartSvg(chart, title, *svg);
    }
}

void Run(const DumpOptions& options) {
    // Every output is opened before anything is computed, so a path that
    // cannot be used stops the run while nothing has been written.
    OutputFiles files(options.force);
    QFile standardOutput;
    QIODevice* numbers = nullptr;
    if (!options.outputPath.empty()) {
        numbers = &files.Open(options.outputPath);
    } else if (options.NumbersToStandardOutput()) {
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            throw WriteFailure("cannot write to standard output");
        numbers = &standardOutput;
    }
    QIODevice* const png = options.pngPath.empty() ? nullptr : &files.Open(options.pngPath);
    QIODevice* const svg = options.svgPath.empty() ? nullptr : &files.Open(options.svgPath);

    if (options.task == DumpOptions::Task::Filters) {
        WriteFilterTable(*numbers, options);
    } else {
        const BasisFunction basis = SynthesiseBasis(options.basis);
        if (numbers) WriteBasisTable(*numbers, options, basis);
        if (png || svg) DrawPictures(options, basis, png, svg);
    }
    files.CommitAll();
    if (standardOutput.isOpen() && !standardOutput.flush())
        throw WriteFailure("cannot write to standard output");
}

}  // namespace

int RunBasisDump(int argc, char** argv) {
    try {
        const DumpOptions options =
            ParseDumpOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.task == DumpOptions::Task::Help) {
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        }
        Run(options);
        return 0;
    } catch (const BadRequest& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 1;
    }
}
