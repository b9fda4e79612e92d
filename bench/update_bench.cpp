#include "update_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>
#include <memory>

#include "mainfrm.h"

namespace {

// Counts the paint events the chart receives, to make sure every timed
// update really painted.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Delivers the posted paint requests, so that the paints of an update fall
// inside the timed region.
void DeliverPaints() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The program's window, shown at the given order, as the user sees it.
struct ShownWindow {
    std::unique_ptr<TForm1> form;
    PaintCounter paints;

    explicit ShownWindow(int order) {
        QApplication::setQuitOnLastWindowClosed(false);
        form = std::make_unique<TForm1>();
        form->RC1->installEventFilter(&paints);
        form->show();
        QElapsedTimer waited;
        waited.start();
        while (!(form->windowHandle() && form->windowHandle()->isExposed()) &&
               waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form->SBarOrder->setValue(order);
        DeliverPaints();
    }

    // Why the window cannot be measured, or nullptr.
    const char* Problem() const {
        if (!form->windowHandle() || !form->windowHandle()->isExposed())
            return "the window was never exposed";
        if (form->size() != QSize(618, 538)) return "the window is not 618x538";
        return nullptr;
    }
};

void Update(benchmark::State& state, int order) {
    ShownWindow window(order);
    if (const char* problem = window.Problem()) {
        state.SkipWithError(problem);
        return;
    }
    int coefficient = window.form->SBarCoeff->value();
    for (auto _ : state) {
        state.PauseTiming();
        // A new position without its handler: the call below is the update.
        coefficient = coefficient % kCoefficientPositions + 1;
        window.form->SBarCoeff->blockSignals(true);
        window.form->SBarCoeff->setValue(coefficient);
        window.form->SBarCoeff->blockSignals(false);
        DeliverPaints();
        const int paintsBefore = window.paints.count;
        state.ResumeTiming();

        window.form->ShowWavelet();
        DeliverPaints();

        if (window.paints.count == paintsBefore) {
            state.SkipWithError("the chart was not repainted");
            break;
        }
    }
}

// One iteration moves SBarCoeff through every position; each move runs the
// window's handler and its paints, as dragging the thumb does.
void Sweep(benchmark::State& state, int order) {
    ShownWindow window(order);
    if (const char* problem = window.Problem()) {
        state.SkipWithError(problem);
        return;
    }
    window.form->SBarCoeff->setValue(kCoefficientPositions);
    DeliverPaints();
    for (auto _ : state) {
        const int paintsBefore = window.paints.count;
        for (int c = 1; c <= kCoefficientPositions; ++c) {
            window.form->SBarCoeff->setValue(c);
            DeliverPaints();
        }
        // From 1024 the sweep starts with a move to 1, so each of the 1024
        // positions is one update.
        if (window.paints.count - paintsBefore < kCoefficientPositions) {
            state.SkipWithError("not every position repainted the chart");
            break;
        }
    }
}

}  // namespace

std::string UpdateBenchmarkName(int order) { return "update/order:" + std::to_string(order); }
std::string SweepBenchmarkName(int order) { return "sweep/order:" + std::to_string(order); }

void RegisterUpdateBenchmarks() {
    for (const int order : kUpdateOrders) {
        benchmark::RegisterBenchmark(UpdateBenchmarkName(order).c_str(), Update, order)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(SweepBenchmarkName(order).c_str(), Sweep, order)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}
