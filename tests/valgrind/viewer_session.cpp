// A short offscreen session of the viewer for valgrind: the program's own
// start-up, scroll-bar changes by program, keyboard and mouse, each one
// drawn, an error box, then a mouse click on Exit.

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "application.h"
#include "mainfrm.h"
#include "scroll_bar_parts.h"

namespace {

// The middle of the track on one side of the thumb.
QPoint TrackPoint(QScrollBar* bar, QStyle::SubControl side) {
    return ScrollBarPart(bar, side).center();
}

}  // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    bool sessionRan = false;
    QTimer::singleShot(0, &form, [&form, &sessionRan] {
        const std::pair<QScrollBar*, int> moves[] = {
            {form.SBarOrder, 2},    {form.SBarCoeff, 1}, {form.SBarOrder, 30},
            {form.SBarCoeff, 1024}, {form.SBarOrder, 7},
        };
        for (const auto& [bar, position] : moves) {
            bar->setValue(position);
            form.repaint();
        }
        // Through the keyboard, as the user would: to the ends of the bar.
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(form.SBarCoeff, &press);
            form.repaint();
        }
        // A click on the track left of the thumb, which sits at the end now.
        QTest::mouseClick(form.SBarCoeff, Qt::LeftButton, Qt::NoModifier,
                          TrackPoint(form.SBarCoeff, QStyle::SC_ScrollBarSubPage));
        form.repaint();
        const bool trackClicked = form.SBarCoeff->value() == 1023;

        // An order the component rejects, reachable only with a wider bar:
        // the handler's error opens the modal box, which a timer closes.
        QString boxText;
        QTimer dismiss;
        dismiss.setInterval(10);
        QObject::connect(&dismiss, &QTimer::timeout, [&boxText] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        dismiss.start();
        form.SBarOrder->setMaximum(31);
        form.SBarOrder->setValue(31);
        dismiss.stop();
        form.SBarOrder->setValue(7);
        form.SBarOrder->setMaximum(30);
        form.repaint();
        const bool boxShown =
            boxText == "Component \"DWT1\": invalid order of Daubechies wavelet family.";

        // Coefficient 1023 of order 7: a basis function of unit energy.
        double energy = 0.0;
        for (int i = 1; i <= form.DWT1->Size(); ++i)
            energy += form.DWT1->GetElement(i) * form.DWT1->GetElement(i);
        sessionRan = trackClicked && boxShown && form.SBarCoeff->value() == 1023 &&
                     form.SBarOrder->value() == 7 && form.DWT1->Order() == 7 && energy > 0.999 &&
                     energy < 1.001;
        if (!trackClicked) std::fprintf(stderr, "the click on the track did not move the thumb\n");
        if (!boxShown)
            std::fprintf(stderr, "no error box, or another text: %s\n", qPrintable(boxText));
        QTest::mouseClick(form.BButExit, Qt::LeftButton);
    });
    const int status = application.exec();
    if (!sessionRan) std::fprintf(stderr, "the session did not run to the end\n");
    return sessionRan ? status : 1;
}
