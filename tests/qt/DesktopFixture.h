// The desktop viewer as the program builds it: the Qt platform, the viewer's
// window and its binding, started like main() starts them.
#pragma once

#include "app/MainWindow.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"

#include <QString>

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

} // namespace glimmet::qt::test
