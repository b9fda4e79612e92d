// Draws the viewer's client area as the program builds and shows it, on
// Qt's offscreen platform, and saves it as a PNG: the picture that a
// compositor's screenshot of the window must hold pixel for pixel.
// QT_SCALE_FACTOR sets the device pixel ratio, so at 2 the picture is
// 1236 x 1076.
//
//   render_viewer_client OUT.png
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <cstdio>

#include "application.h"
#include "mainfrm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_viewer_client OUT.png\n");
        return 2;
    }
    // Offscreen whatever the caller's session is, so the reference never
    // depends on a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    // A compositor without a keyboard leaves the window inactive, with no
    // focus ring; the offscreen platform activates every window it shows, so
    // a second window takes the activation away again.
    QWindow other;
    const QDeadlineTimer deadline(10000);
    const auto waitFor = [&deadline](const auto& done) {
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    if (!waitFor([&form] { return form.windowHandle() && form.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "render_viewer_client: the window was never exposed\n");
        return 1;
    }
    other.resize(1, 1);
    other.show();
    other.requestActivate();
    if (!waitFor([&form] { return !form.isActiveWindow(); })) {
        std::fprintf(stderr, "render_viewer_client: the window stays active\n");
        return 1;
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage picture = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "render_viewer_client: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
