// The viewer's window as the program shows it, asked for a window state the
// way Qt's own frame asks when its maximise box is clicked: each line on
// standard input, "maximised" or "full-screen", requests that state through
// the window, and Qt hands the request on to the compositor
// (xdg_toplevel.set_maximized, set_fullscreen), which answers as it would to
// its own shortcut. Headless weston takes no keys or clicks, so this is how
// the Wayland test makes the request. "repaint" draws the window once more,
// as any change of the curve would: the compositor checks each new frame
// against the state it last configured.
//
// Prints "shown" once the window is exposed and "requested LINE" after each
// request, for the test script to wait on.
#include <unistd.h>

#include <QEvent>
#include <QSocketNotifier>
#include <QWindow>
#include <cstdio>

#include "application.h"
#include "mainfrm.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void Request(TForm1& form, const QByteArray& line) {
    QWindow* window = form.windowHandle();
    if (line == "maximised")
        window->setWindowStates(window->windowStates() ^ Qt::WindowMaximized);
    else if (line == "full-screen")
        window->setWindowStates(window->windowStates() ^ Qt::WindowFullScreen);
    else if (line == "repaint")
        form.repaint();
    else
        return Say(("unknown request " + line).constData());
    Say(("requested " + line).constData());
}

// Says "shown" on the window's first exposure.
class ExposeWatcher : public QObject {
public:
    explicit ExposeWatcher(QWindow* window) : window_(window) {
        if (window->isExposed())
            Say("shown");
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            Say("shown");
        }
        return false;
    }

private:
    QWindow* window_;
};

}  // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    ExposeWatcher watcher(form.windowHandle());

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return input.setEnabled(false);
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            Request(form, pending.left(end).trimmed());
    });

    return application.exec();
}
