#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

// The application object. An exception that escapes an event handler is
// shown in a modal error box, and the event loop then goes on.
//
// Qt's own frames are built without exception support, so an exception must
// not unwind through them: handlers run their work through RunHandler, which
// catches it at the boundary between our code and Qt's. notify() catches
// whatever else reaches the event loop, as a last resort.
class TApplication : public QApplication {
public:
    // Names the program to the desktop by its application id (the packaged
    // menu entry's name) and gives every window the icon of that name.
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    template <typename Work>
    static void RunHandler(Work&& work) {
        try {
            std::forward<Work>(work)();
        } catch (const std::exception& error) {
            ShowException(QString::fromUtf8(error.what()));
        }
    }

    // The box's text: the message, with a full stop appended when its last
    // character sorts after '.'.
    static QString ErrorBoxText(const QString& message);

    // Shows the modal error box; its caption is the application's title,
    // which Qt takes from the executable's name.
    static void ShowException(const QString& message);
};
