#include "application.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

// The desktop matches the windows to the installed menu entry by this name,
// and the icon is the one installed under it; run from the build tree, the
// theme has no such icon and the windows get none.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setDesktopFileName(QStringLiteral(BASISVIEW_APP_ID));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(BASISVIEW_APP_ID)));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return true;
}

QString TApplication::ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationName(), ErrorBoxText(message),
                    QMessageBox::Ok, activeWindow());
    box.exec();
}
