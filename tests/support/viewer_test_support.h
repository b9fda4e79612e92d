#pragma once

#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <memory>

#include "application.h"
#include "mainfrm.h"
#include "widget_probe.h"

// What an error box showed before the test dismissed it.
struct ErrorBoxSeen {
    int count = 0;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Runs `action`, dismissing every modal message box it opens and recording
// the last one. The box runs its own event loop, so a timer closes it.
inline ErrorBoxSeen RunAndDismissErrorBoxes(const std::function<void()>& action) {
    ErrorBoxSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++seen.count;
            seen.text = box->text();
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    action();
    DeliverPendingEvents();
    return seen;
}

// A window as the program builds it; handlers bound, not shown yet.
inline std::unique_ptr<TForm1> MakeForm() {
    QApplication::setQuitOnLastWindowClosed(false);
    return std::make_unique<TForm1>();
}

// Sets both positions without raising a change, then runs the update.
inline void ShowWith(TForm1& form, int order, int coefficient) {
    {
        const QSignalBlocker blockOrder(form.SBarOrder);
        const QSignalBlocker blockCoeff(form.SBarCoeff);
        form.SBarOrder->setValue(order);
        form.SBarCoeff->setValue(coefficient);
    }
    form.ShowWavelet();
}
