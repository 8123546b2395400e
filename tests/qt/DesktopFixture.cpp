/*
 * Starts the viewer for a test and answers the message boxes that would block it. start() ends in
 * settle(), and answerMessageBox() must be called before the code that opens the box.
 */
#include "DesktopFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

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
    // processEvents() leaves deleteLater() deletions waiting when no event loop runs, so they are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void answerMessageBox(QMessageBox::StandardButton button, QStringList *seen)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that one box gets one answer.
        timer->stop();
        timer->deleteLater();
        if (seen)
            *seen << box->text() << box->detailedText();
        if (QAbstractButton *b = box->button(button))
            b->click();
    });
    timer->start(10);
}

} // namespace glimmet::qt::test
