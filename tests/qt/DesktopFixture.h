// The desktop viewer as the program builds it: the Qt platform, the viewer's
// window and its binding, started like main() starts them.
#pragma once

#include "app/MainWindow.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace glimmet::qt::test {

struct Desktop {
    Desktop();
    // Runs the load handler, shows the window and waits until it is active.
    void start(const QString &commandLine = QString());
    // Runs the events that are due, deletions included.
    static void settle();

    QtPlatform platform;
    MainWindow w;
    QtMainWindow window;
};

// Answers the next modal message box, once it shows, by clicking `button`;
// its text and then its detailed text are appended to `seen`.
void answerMessageBox(QMessageBox::StandardButton button, QStringList *seen = nullptr);

} // namespace glimmet::qt::test
