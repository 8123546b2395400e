// gui_latency FILE: the desktop viewer as the program builds it, on FILE,
// and how long the text box takes to answer the user. Needs a display
// (the benchmark script runs it in Xvfb).
//
// Each figure is "<name> <to model ms> <to screen ms>": the time from the
// user's input until the text box model holds the change, and until the
// window has painted it (the paint that the change asked for has run and
// been handed to the display). Typing is the median of 20 keys, with the
// first key's time beside it ("first").
#include "app/MainWindow.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TextView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using glimmet::qt::QtMainWindow;

struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

struct Timing {
    double model = 0;
    double screen = 0;
};

class Bench {
public:
    explicit Bench(const QString &path) : w_(platform_.platform()), window_(w_, platform_)
    {
        w_.load(path);
        window_.showViewer();
        (void)QTest::qWaitForWindowExposed(&window_);
        view()->setFocus();
        view()->viewport()->installEventFilter(&paints_);
        settle();
    }

    QAbstractScrollArea *view() { return window_.textView(); }
    glimmet::TextBox &tb() { return w_.tb; }
    QtMainWindow &window() { return window_; }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs `act`, then the event loop until the paint it caused has run.
    Timing time(const std::function<void()> &act)
    {
        settle();
        QElapsedTimer t;
        const int before = paints_.count;
        t.start();
        act();
        Timing r;
        r.model = t.nsecsElapsed() / 1e6;
        while (paints_.count == before && t.elapsed() < 2000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the flush that follows the paint
        r.screen = t.nsecsElapsed() / 1e6;
        return r;
    }

    Timing key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        return time([&] { QTest::keyClick(view(), Qt::Key(k), m); });
    }

    // Typing at position p: the median of 20 keys and the first key, typed
    // 0.2 s after the caret was put there, as a user's first key comes.
    void typing(const char *name, qint64 p)
    {
        tb().setSelStart(p);
        QTest::qWait(200);
        std::vector<Timing> keys;
        for (int i = 0; i < 20; ++i)
            keys.push_back(time([&] { QTest::keyClick(view(), Qt::Key_X); }));
        const Timing first = keys.front();
        std::sort(keys.begin(), keys.end(), [](const Timing &a, const Timing &b) { return a.screen < b.screen; });
        const Timing median = keys[keys.size() / 2];
        std::printf("type_%s %.2f %.2f first %.2f %.2f\n", name, median.model, median.screen, first.model,
                    first.screen);
    }

    static void print(const char *name, Timing t) { std::printf("%s %.2f %.2f\n", name, t.model, t.screen); }

private:
    glimmet::qt::QtPlatform platform_;
    glimmet::MainWindow w_;
    QtMainWindow window_;
    Paints paints_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_latency FILE\n");
        return 2;
    }
    Bench b(QString::fromLocal8Bit(argv[1]));
    const qint64 n = b.tb().length();
    b.typing("start", 0);
    b.typing("middle", n / 2);
    b.typing("end", b.tb().length());

    b.tb().setSelStart(0);
    Bench::print("ctrl_end", b.key(Qt::Key_End, Qt::ControlModifier));
    b.tb().setSelStart(0);
    Bench::print("page_down", b.key(Qt::Key_PageDown));
    Bench::print("end_of_line", b.key(Qt::Key_End));
    const QString mark = QStringLiteral("GLIMMETMARK");
    const qint64 nearEnd = std::max<qint64>(0, b.tb().length() - 4096);
    Bench::print("find_near_end", b.time([&] { b.tb().find(mark, nearEnd, 0); }));
    Bench::print("select_all", b.time([&] {
        b.window().action(QtMainWindow::EditMenu, 1)->trigger();
    }));
    // The program starts with wrapping on; the toggle turns it off.
    Bench::print("wrap_off", b.time([&] { b.window().action(QtMainWindow::OptionsMenu, 9)->trigger(); }));
    b.tb().setSelStart(0);
    Bench::print("nowrap_ctrl_end", b.key(Qt::Key_End, Qt::ControlModifier));
    QScrollBar *h = b.view()->horizontalScrollBar();
    if (h->maximum() > 0)
        Bench::print("nowrap_sideways", b.time([&] { h->setValue(h->maximum() / 2); }));
    Bench::print("wrap_on", b.time([&] { b.window().action(QtMainWindow::OptionsMenu, 9)->trigger(); }));
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; tearing down 100 MB of widgets is not measured
}
