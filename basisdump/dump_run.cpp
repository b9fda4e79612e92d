#include "dump_run.h"

#include <QApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "QTX_wavelet.h"
#include "basis_display.h"
#include "basis_function.h"
#include "chart_export.h"
#include "dump_errors.h"
#include "dump_options.h"
#include "exit_status.h"
#include "number_tables.h"
#include "output_files.h"
#include "plotchart.h"
#include "viewer_chart.h"
#include "wavelet_family.h"
#include "within_memory.h"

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
        const QString title = QStringLiteral("%1 order %2, coefficient %3")
                                  .arg(QString::fromLatin1(NamesOf(options.basis.family).title))
                                  .arg(options.basis.order)
                                  .arg(options.basis.index);
        WriteChartSvg(chart, title, *svg);
    }
}

void Run(const DumpOptions& options) {
    // Every output is opened before anything is computed, so a path that
    // cannot be used stops the run while nothing has been written.
    OutputFiles files(options.force);
    QIODevice* numbers = nullptr;
    if (!options.outputPath.empty())
        numbers = &files.Open(options.outputPath);
    else if (options.NumbersToStandardOutput())
        numbers = &files.Open("-");
    QIODevice* const png = options.pngPath.empty() ? nullptr : &files.Open(options.pngPath);
    QIODevice* const svg = options.svgPath.empty() ? nullptr : &files.Open(options.svgPath);

    if (options.task == DumpOptions::Task::Filters) {
        WriteFilterTable(*numbers, options);
    } else {
        const int samples = options.basis.size;
        const BasisFunction basis = WithinMemory("compute the basis function", samples,
                                                 [&] { return SynthesiseBasis(options.basis); });
        if (numbers) WriteBasisTable(*numbers, options, basis);
        if (png || svg)
            WithinMemory("draw the picture", samples, [&] {
                DrawPictures(options, basis, png, svg);
                return 0;
            });
    }
    files.CommitAll();
}

// --help is output like any other: a closed or full standard output fails.
void WriteHelp() {
    const std::string text = HelpText();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw WriteFailure(std::string("cannot write standard output: ") + std::strerror(errno));
}

int Failed(ExitStatus status, const char* message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message);
    return static_cast<int>(status);
}

}  // namespace

int ExitStatusOf(const std::function<void()>& run) {
    try {
        run();
        return static_cast<int>(ExitStatus::Done);
    } catch (const BadRequest& error) {
        return Failed(ExitStatus::BadRequest, error.what());
    } catch (const TargetAppeared& error) {
        return Failed(ExitStatus::TargetAppeared, error.what());
    } catch (const OutOfMemory& error) {
        return Failed(ExitStatus::OutOfMemory, error.what());
    } catch (const std::bad_alloc&) {
        return Failed(ExitStatus::OutOfMemory, "not enough memory");
    } catch (const WriteFailure& error) {
        return Failed(ExitStatus::WriteFailed, error.what());
    } catch (const std::exception& error) {
        return Failed(
            ExitStatus::InternalError,
            (std::string("internal error: ") + error.what() + " (please report it)").c_str());
    } catch (...) {
        return Failed(ExitStatus::InternalError,
                      "internal error: an exception of no known type (please report it)");
    }
}

int RunBasisDump(int argc, char** argv) {
    return ExitStatusOf([&] {
        const DumpOptions options =
            ParseDumpOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.task == DumpOptions::Task::Help)
            WriteHelp();
        else
            Run(options);
    });
}
