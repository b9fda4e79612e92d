// A short offscreen session of the viewer for valgrind: the program's own
// start-up, a handful of scroll-bar changes, each one drawn, then Exit.

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "application.h"
#include "mainfrm.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    bool sessionRan = false;
    QTimer::singleShot(0, &form, [&form, &sessionRan] {
        const std::pair<QScrollBar*, int> moves[] = {
            {form.SBarOrder, 2}, {form.SBarCoeff, 1}, {form.SBarOrder, 30}, {form.SBarCoeff, 1024}, {form.SBarOrder, 7},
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
        // Home, Right, End leave the coefficient at 1024, the order as moved,
        // and DWT1 holding a basis function of unit energy.
        double energy = 0.0;
        for (int i = 1; i <= form.DWT1->Size(); ++i) energy += form.DWT1->GetElement(i) * form.DWT1->GetElement(i);
        sessionRan = form.SBarCoeff->value() == 1024 && form.SBarOrder->value() == 7 && form.DWT1->Order() == 7 &&
                     energy > 0.999 && energy < 1.001;
        form.BButExit->click();
    });
    const int status = application.exec();
    if (!sessionRan) std::fprintf(stderr, "the session did not run to the end\n");
    return sessionRan ? status : 1;
}
