// The progress shown while the text box's long work runs (a command that
// waits for the whole index): nothing for the first 300 ms, then a modal
// dialog; Esc cancels the work, and the dialog goes when the work ends.
#include "platform/qt/TextProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace glimmet::qt {
namespace {

QProgressDialog *shownProgress()
{
    return qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
}

// Work of `ms` milliseconds reporting as it goes; returns whether it ran to
// its end (not cancelled) and notes whether a dialog showed before 200 ms.
bool work(const std::function<bool(double)> &progress, int ms, bool *earlyDialog)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (!progress(double(clock.elapsed()) / ms))
            return false;
        if (clock.elapsed() < 200 && shownProgress())
            *earlyDialog = true;
        QThread::msleep(5);
    }
    return progress(1.0);
}

TEST(TextProgress, ShowsAfterAWhileAndEscCancels)
{
    QWidget window;
    window.show();
    const std::function<bool(double)> progress = makeTextProgress(&window);
    bool early = false;

    // Esc on the dialog once it shows.
    bool sawDialog = false;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (QProgressDialog *dialog = shownProgress()) {
            sawDialog = true;
            EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    esc.start(20);
    EXPECT_FALSE(work(progress, 3000, &early)) << "Esc did not cancel the work";
    esc.stop();
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(early) << "the dialog showed before the work had run a while";
    QApplication::processEvents();
    EXPECT_EQ(shownProgress(), nullptr) << "the dialog stayed after the work was cancelled";

    // The next work starts afresh: short work shows nothing; long work runs to its end.
    EXPECT_TRUE(work(progress, 100, &early));
    EXPECT_FALSE(early);
    EXPECT_TRUE(work(progress, 600, &early));
    QApplication::processEvents();
    EXPECT_EQ(shownProgress(), nullptr) << "the dialog stayed after the work ended";
}

} // namespace
} // namespace glimmet::qt
