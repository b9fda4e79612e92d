#pragma once

#include <QWidget>

#include "QTX_wavelet.h"
#include "ui_mainfrm.h"

// The viewer's one window. Its controls come from the stored description
// (mainfrm.ui); the wavelet component DWT1 is non-visual, so the constructor
// builds it from its stored settings before the form's handlers are bound.
// The chosen order and index live only in the two scroll bars' positions.
class TForm1 : public QWidget, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Recomputes the chosen basis function and hands it to the chart.
    void ShowWavelet();

    // The components, named as in the stored description.
    TWavelet1D* DWT1;
    using Ui::TForm1::BButExit;
    using Ui::TForm1::Label1;
    using Ui::TForm1::Label2;
    using Ui::TForm1::NLabCoeff;
    using Ui::TForm1::NLabOrder;
    using Ui::TForm1::Panel1;
    using Ui::TForm1::RC1;
    using Ui::TForm1::SBarCoeff;
    using Ui::TForm1::SBarOrder;

signals:
    // Raised when the window is about to be shown, before it is drawn.
    void OnShow();

public slots:
    // The handlers the stored description binds by name. Each ignores its
    // sender and does nothing but what its comment says; an error is shown
    // by the application (TApplication::RunHandler).
    void FormShow();          // ShowWavelet
    void SBarOrderChange();   // ShowWavelet
    void SBarCoeffChange();   // ShowWavelet
    void BButExitClick();     // closes the window, which ends the program

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DescribeChart(int order, int coefficient);
};

// The one main window; valid while it exists.
extern TForm1* Form1;
