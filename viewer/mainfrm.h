#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "QTX_wavelet.h"
#include "bitbtn.h"
#include "numlabel.h"
#include "plotchart.h"
#include "scrollbar.h"

// The viewer's one window. Its controls come from the stored description
// (mainfrm.ui, through the Ui class uic makes of it, which stays inside
// mainfrm.cpp); the wavelet component DWT1 is non-visual, so the constructor
// builds it from its stored settings before the form's handlers are bound.
// The chosen order and index live only in the two scroll bars' positions.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Recomputes the chosen basis function and hands it to the chart.
    void ShowWavelet();

    // The components, named as in the stored description; the window owns
    // them all.
    TWavelet1D* DWT1 = nullptr;
    TPlotChart* RC1 = nullptr;
    QFrame* Panel1 = nullptr;
    TScrollBar* SBarOrder = nullptr;
    QLabel* Label2 = nullptr;
    TNumLabel* NLabOrder = nullptr;
    QLabel* Label1 = nullptr;
    TScrollBar* SBarCoeff = nullptr;
    TNumLabel* NLabCoeff = nullptr;
    TBitBtn* BButExit = nullptr;

signals:
    // Raised when the window is about to be shown, before it is drawn.
    void OnShow();

public slots:
    // The handlers the stored description binds by name. Each ignores its
    // sender and does nothing but what its comment says; an error is shown
    // by the application (TApplication::RunHandler).
    void FormShow();         // ShowWavelet
    void SBarOrderChange();  // ShowWavelet
    void SBarCoeffChange();  // ShowWavelet
    void BButExitClick();    // closes the window, which ends the program

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DescribeChart(int order, int coefficient);
};
