#include "DesktopFixture.h"

#include <QCoreApplication>
#include <QTest>

namespace glimmet::qt::test {

Desktop::Desktop() : w(platform.platform()), window(w, platform) {}

void Desktop::start(const QString &commandLine)
{
    w.load(commandLine);
    window.showViewer();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    settle();
}

void Desktop::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace glimmet::qt::test
