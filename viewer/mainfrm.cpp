#include "mainfrm.h"

#include <QShowEvent>

#include "application.h"
#include "basis_display.h"
#include "chart_settings.h"
#include "colors.h"
#include "frameplacer.h"
#include "stored_settings.h"
#include "ui_mainfrm.h"
#include "windowfont.h"
#include "windowstatekeeper.h"

// The glyph's resource lives in this static library; register it explicitly.
static void InitViewerResources() { Q_INIT_RESOURCE(viewer); }

namespace {

// DWT1's stored settings, applied through its setters in property order.
const TStoredSetting kDWT1Settings[] = {
    {"WaveletFamily", QStringLiteral("wlfDaubechies")},
    {"Order", 1},
    {"Size", kViewerSize},
    {"SignalExtMode", QStringLiteral("wseWrap")},
};

// Where the window's frame opens on the screen, in screen pixels, as designed.
constexpr QPoint kDesignedPosition{337, 234};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    InitViewerResources();
    // Window settings that the form's XML cannot express: the font and colour
    // every child inherits, and a fixed dialog frame with the close box only.
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, controls::BtnFaceColor());
    palette.setColor(QPalette::Button, controls::BtnFaceColor());
    setPalette(palette);
    setAutoFillBackground(true);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    DWT1 = new TWavelet1D(this);
    DWT1->setObjectName(QStringLiteral("DWT1"));
    ApplyStoredSettings(*DWT1, kDWT1Settings);

    // Builds the controls, applies their stored settings and, last, binds the
    // handlers: nothing reaches ShowWavelet before the window is shown.
    Ui::TForm1 form;
    form.setupUi(this);
    RC1 = form.RC1;
    Panel1 = form.Panel1;
    SBarOrder = form.SBarOrder;
    Label2 = form.Label2;
    NLabOrder = form.NLabOrder;
    Label1 = form.Label1;
    SBarCoeff = form.SBarCoeff;
    NLabCoeff = form.NLabCoeff;
    BButExit = form.BButExit;
    // The coefficient bar runs over DWT1's samples, so the form does not
    // type their number again. Its value stays, so no handler runs.
    SBarCoeff->setMaximum(DWT1->Size());
    ApplyStoredSettings(*RC1, ViewerChartSettings());

    Label1->adjustSize();
    Label2->adjustSize();
    setFixedSize(size());
    move(kDesignedPosition);
    // The frame opens at the designed position in screen pixels, unscaled.
    new TFramePlacer(this, kDesignedPosition);
    // A fixed dialog frame is neither maximised nor full screen, also where
    // a compositor would grant it.
    new TWindowStateKeeper(this);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) emit OnShow();
}

void TForm1::FormShow() {
    TApplication::RunHandler([this] { ShowWavelet(); });
}
void TForm1::SBarOrderChange() {
    TApplication::RunHandler([this] { ShowWavelet(); });
}
void TForm1::SBarCoeffChange() {
    TApplication::RunHandler([this] { ShowWavelet(); });
}
void TForm1::BButExitClick() { close(); }

void TForm1::ShowWavelet() {
    const int coefficient = SBarCoeff->value();
    NLabCoeff->SetValue(coefficient);
    const int order = SBarOrder->value();
    NLabOrder->SetValue(order);

    // ZeroData, Order := order, element `coefficient` := 1, InverseLevels(kViewerLevels).
    SynthesiseBasisFunction(*DWT1, order, coefficient, kViewerLevels);
    // ClearDisplayList, a pen move and a line for every sample, the vertical
    // fit with 5 % margins, Redisplay.
    PlotBasisFunction(*RC1, *DWT1);
    DescribeChart(order, coefficient);
}

// What a screen reader says of the chart: the curve now on display. Set
// last, so that after an error it still names the curve that stays shown.
void TForm1::DescribeChart(int order, int coefficient) {
    RC1->setAccessibleName(
        QStringLiteral("Daubechies wavelet, order %1, coefficient %2").arg(order).arg(coefficient));
    RC1->setAccessibleDescription(
        QStringLiteral(
            "The basis function of coefficient %1 for the Daubechies wavelet of order %2, "
            "%3 samples; vertical axis from %4 to %5")
            .arg(coefficient)
            .arg(order)
            .arg(DWT1->Size())
            .arg(RC1->Scale1Y().Range.Low, 0, 'g', 4)
            .arg(RC1->Scale1Y().Range.High, 0, 'g', 4));
}
