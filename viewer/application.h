#pragma once

#include <QApplication>
#include <QString>

// The application object. An exception that escapes an event handler ends up
// here and is shown in a modal error box; the event loop then goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The box's text: the message, with a full stop appended when its last
    // character sorts after '.'.
    static QString ErrorBoxText(const QString& message);

    // Shows the modal error box; its caption is the application's title,
    // which Qt takes from the executable's name.
    static void ShowException(const QString& message);
};
