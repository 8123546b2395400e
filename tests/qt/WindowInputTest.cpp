// The windows and the desktop's input: secondary windows brought back,
// a restored placement fitted to the screens, files dropped on the window,
// and the keys and mouse buttons of a guide page.
#include "DesktopFixture.h"

#include "page/History.h"
#include "platform/qt/ButtonView.h"
#include "platform/qt/PageLabel.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/ScrollBarView.h"
#include "platform/qt/TextView.h"
#include "platform/qt/ToolWindows.h"
#include "platform/qt/Twips.h"
#include "support/Viewer.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace glimmet::qt::test {
namespace {

using M = QtMainWindow::MenuIndex;
using glimmet::test::Scratch;

// --- Secondary windows ---

// Fault guarded: a minimised About, Help or Find window never came back
// when its menu entry was chosen again.
TEST(SecondaryWindows, ChoosingAMinimisedWindowAgainRestoresIt)
{
    struct Row {
        const char *name;
        M menu;
        int item;
        bool maximised; // a maximised window stays maximised
        std::function<QWidget *(QtPlatform &)> window;
    };
    const Row rows[] = {
        {"about", M::HelpMenu, int(HelpItem::About), false, [](QtPlatform &p) { return p.aboutWindow(); }},
        {"about maximised", M::HelpMenu, int(HelpItem::About), true, [](QtPlatform &p) { return p.aboutWindow(); }},
        {"help", M::HelpMenu, int(HelpItem::Help), false, [](QtPlatform &p) { return p.helpWindow(); }},
        {"find", M::EditMenu, int(EditItem::Find), false, [](QtPlatform &p) { return p.findWindow(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Desktop d;
        d.start();
        d.window.action(r.menu, r.item)->trigger();
        QWidget *window = r.window(d.platform);
        ASSERT_NE(window, nullptr);
        if (r.maximised)
            window->showMaximized();
        window->showMinimized();
        Desktop::settle();
        ASSERT_TRUE(window->isMinimized());

        d.window.action(r.menu, r.item)->trigger();
        Desktop::settle();
        EXPECT_EQ(r.window(d.platform), window) << "the same window";
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->isMaximized(), r.maximised);
    }
}

// --- Placement fit ---

TEST(ScreenFit, FitsAPlacementToTheScreens)
{
    const QSize least(180, 24);
    const QRect screen(0, 0, 800, 600);
    const QRect right(800, 0, 1024, 768); // a second, larger screen to the right
    struct Row {
        const char *name;
        QRect wanted;
        QList<QRect> areas;
        QRect fitted;
        QMargins frame = QMargins(); // the window manager's, once the window has one
    };
    const QMargins frame(1, 22, 1, 5); // a title bar of 22 pixels, thin borders
    const QRect halfHd(0, 0, 960, 540); // 1920 x 1080 at QT_SCALE_FACTOR=2
    const Row rows[] = {
        {"fits: unchanged", {100, 50, 400, 300}, {screen}, {100, 50, 400, 300}},
        {"width and height 0..7 twips: the menu bar's size", {10, 10, toPixels(7), toPixels(7) + 24}, {screen},
         {10, 10, 180, 24}},
        {"500000 twips: the screen's size", {0, 0, toPixels(500000), toPixels(500000)}, {screen},
         {0, 0, 800, 600}},
        {"top -100000 twips: moved down onto the screen", {50, toPixels(-100000), 400, 300}, {screen},
         {50, 0, 400, 300}},
        {"left 1e20 twips: moved left onto the screen", {toPixels(1e20f), 20, 400, 300}, {screen},
         {400, 20, 400, 300}},
        {"half the title area shows: unchanged", {600, 10, 400, 300}, {screen}, {600, 10, 400, 300}},
        {"a fifth of it shows: moved", {720, 10, 400, 300}, {screen}, {400, 10, 400, 300}},
        {"title above the screen, body on it: moved", {100, -30, 400, 300}, {screen}, {100, 0, 400, 300}},
        {"on the second screen: its size bounds", {900, 0, 1500, 900}, {screen, right}, {900, 0, 1024, 768}},
        {"title on both screens: unchanged", {700, 10, 400, 300}, {screen, right}, {700, 10, 400, 300}},
        {"below the smaller screen: onto the nearest", {100, 650, 400, 300}, {screen, right},
         {100, 300, 400, 300}},
        {"far right: onto the second screen", {5000, 100, 400, 300}, {screen, right}, {1424, 100, 400, 300}},
        {"no screens: only the least size", {-50, -50, 0, 0}, {}, {-50, -50, 180, 24}},
        // Fault guarded: at QT_SCALE_FACTOR=2 the window as tall as a 1080-line
        // screen was framed below its title bar, and its bottom fell off.
        {"framed, as tall as the screen: the frame's height comes off", {1, 22, 789, 600}, {screen},
         {1, 22, 789, 573}, frame},
        {"framed at scale 2: the frame stays on the screen", {0, 11, 789, 540}, {halfHd}, {0, 11, 789, 526},
         QMargins(0, 11, 0, 3)},
        {"framed and fitting: unchanged", {100, 50, 400, 300}, {screen}, {100, 50, 400, 300}, frame},
        {"framed, its title bar above the screen: moved down with it", {100, -30, 400, 300}, {screen},
         {100, 22, 400, 300}, frame},
        {"framed, wider than the screen: the borders come off", {1, 22, 900, 300}, {screen}, {1, 22, 798, 300},
         frame},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fitToScreens(r.wanted, least, r.areas, least.height(), r.frame), r.fitted);
    }
}

// Fault guarded: a stored width of a few twips hid the window for the whole
// run, 500000 twips made a window of 4 GB, and a far position put it off
// every screen.
TEST(ScreenFit, TheWindowShowsFittedWhateverTheModelSays)
{
    struct Row {
        const char *name;
        float left, top, width, height; // twips, as the placement files give them
    };
    const Row rows[] = {
        {"none", 300, 300, 0, 0},
        {"tiny", 300, 300, 7, 7},
        {"huge", 0, 0, 500000, 500000},
        {"far above", 300, -100000, 6000, 4500},
        {"far right", 1e20f, 300, 6000, 4500},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Desktop d;
        d.w.load(QString());
        d.w.window.setLeft(r.left);
        d.w.window.setTop(r.top);
        d.w.window.setWidth(r.width);
        d.w.window.setHeight(r.height);
        d.window.showViewer();
        Desktop::settle();

        // The frame's left and top, and the size inside it (the window
        // manager's border is not known before the window shows).
        const QRect area = d.window.screen()->availableGeometry();
        const QRect shown(d.window.pos(), d.window.size());
        EXPECT_TRUE(d.window.isVisible());
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        EXPECT_GE(shown.width(), d.window.menuBar()->sizeHint().width());
        EXPECT_GE(shown.height(), d.window.menuBar()->height());
        // The viewer lays out the window it really has.
        EXPECT_EQ(d.w.window.scaleWidth(), toTwips(d.window.clientArea()->width()));
        EXPECT_EQ(d.w.window.scaleHeight(), toTwips(d.window.clientArea()->height()));
    }
}

// --- Drops ---

struct DropDesktop : Desktop {
    DropDesktop()
    {
        start(docs.write(QStringLiteral("start.txt"), "start\n"));
        w.window.setScaleSize(9000, 6000);
        settle();
    }

    // Drags `data` onto the middle of the text box and drops it there, as the
    // window system hands a drop to the window. Returns whether the window
    // took the drag, and the drop action it chose.
    std::pair<bool, Qt::DropAction> drop(QMimeData *data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QWindow *handle = window.windowHandle();
        const QPoint at = window.textView()->mapTo(&window, window.textView()->rect().center());
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(handle, &leave);
            return {false, Qt::IgnoreAction};
        }
        QDropEvent dropped(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &dropped);
        settle();
        return {dropped.isAccepted(), dropped.dropAction()};
    }

    Scratch docs;
};

QMimeData *files(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

// Fault guarded: a file dropped on the text box pasted its address into the
// text instead of opening it.
TEST(FileDrop, ALocalFileDroppedOnTheTextBoxOpensAsWithOpen)
{
    DropDesktop d;
    const QString notes = d.docs.write(QStringLiteral("notes.txt"), "notes\n");
    const QString other = d.docs.write(QStringLiteral("other.txt"), "other\n");
    std::unique_ptr<QMimeData> data(files({notes, other}));
    const auto [accepted, action] = d.drop(data.get());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::CopyAction) << "the file manager must not move the file";
    EXPECT_EQ(d.w.tb.text(), "notes\n") << "the first file, and no address in the text";
    EXPECT_EQ(d.w.vars.thefilename, notes);

    // A guide opens on its main node, in the guide view.
    const QString guide =
        d.docs.write(QStringLiteral("b.guide"), "@DATABASE b\n@NODE Main \"Dropped\"\nHi\n@ENDNODE\n");
    data.reset(files({guide}));
    EXPECT_TRUE(d.drop(data.get()).first);
    EXPECT_TRUE(d.w.window.caption().endsWith(QStringLiteral(" - [ Dropped ]")));
    EXPECT_TRUE(d.w.Label1.visible());
}

TEST(FileDrop, AnythingElseIsRefused)
{
    DropDesktop d;
    struct Row {
        const char *name;
        std::function<QMimeData *()> data;
        Qt::DropActions actions;
    };
    const QString notes = d.docs.write(QStringLiteral("notes.txt"), "notes\n");
    const Row rows[] = {
        {"text", [] { auto *m = new QMimeData; m->setText(QStringLiteral("hello")); return m; }, Qt::CopyAction},
        {"a remote address",
         [] { auto *m = new QMimeData; m->setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))}); return m; },
         Qt::CopyAction},
        {"a folder", [&] { return files({d.docs.folder()}); }, Qt::CopyAction},
        {"a file that may only be moved", [&] { return files({notes}); }, Qt::MoveAction},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<QMimeData> data(r.data());
        EXPECT_FALSE(d.drop(data.get(), r.actions).first);
        EXPECT_EQ(d.w.tb.text(), "start\n");
    }
}

// --- Guide page keys and mouse ---

// A guide whose main page has 60 lines, with links on lines 2, 30 and 55.
QByteArray longGuide()
{
    QByteArray g = "@DATABASE t\n@NODE Main \"Top\"\n";
    for (int i = 0; i < 60; ++i) {
        if (i == 2 || i == 30 || i == 55)
            g += "line " + QByteArray::number(i) + " @{\" Next \" LINK Second}\n";
        else
            g += "line " + QByteArray::number(i) + "\n";
    }
    g += "@ENDNODE\n@NODE Second \"Second\"\nThe second page\n@ENDNODE\n";
    return g;
}

struct GuideDesktop : Desktop {
    GuideDesktop()
    {
        start(docs.write(QStringLiteral("t.guide"), longGuide()));
        w.window.setScaleSize(9000, 5400); // 20 lines beside the scroll bar
        settle();
    }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), Qt::Key(key), mods);
        settle();
    }
    // Page line of link button i.
    int linkLine(int i) const { return int((w.state.linkslots[size_t(i)].top - kPageOrigin) / kPageLineHeight); }

    Scratch docs;
};

TEST(GuidePageInput, KeysMoveThePageWhereverTheFocusIs)
{
    GuideDesktop d;
    ASSERT_EQ(d.w.state.linkcount, 3);
    const int max = d.w.sb.max();
    ASSERT_GT(max, 20);
    struct Focus {
        const char *name;
        QWidget *widget; // null: no control has the focus
    };
    const Focus focuses[] = {
        {"link button", d.window.linkButton(1)},
        {"Main", d.window.mainButton()},
        {"scroll bar", d.window.scrollBar()},
        {"none", nullptr},
    };
    struct Row {
        int key;
        int expected; // from position 5
    };
    const Row rows[] = {
        {Qt::Key_PageDown, 20}, {Qt::Key_PageUp, 0}, {Qt::Key_Down, 6},
        {Qt::Key_Up, 4},        {Qt::Key_Home, 0},   {Qt::Key_End, max},
    };
    for (const Focus &f : focuses) {
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message() << f.name << " key " << QKeySequence(r.key).toString().toStdString());
            d.w.sb.setValue(5);
            if (f.widget) {
                f.widget->setFocus();
            } else if (QWidget *focus = QApplication::focusWidget()) {
                focus->clearFocus();
            }
            d.key(r.key);
            EXPECT_EQ(d.w.sb.value(), r.expected);
            EXPECT_EQ(d.window.scrollBar()->value(), r.expected);
            // The viewer's change handler moved the page.
            EXPECT_EQ(d.w.Label1.top(), kPageOrigin - kPageLineHeight * r.expected);
            EXPECT_EQ(d.w.state.linkcount, 3) << "no link followed, no page changed";
        }
    }
    // Esc keeps its design: nothing on a control, the end with no focus.
    d.window.mainButton()->setFocus();
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(d.w.ended());
    QApplication::focusWidget()->clearFocus();
    d.key(Qt::Key_Escape);
    EXPECT_TRUE(d.w.ended());
}

TEST(GuidePageInput, AltKeysAndSideButtonsMoveInTheHistory)
{
    GuideDesktop d;
    d.window.linkButton(0)->click();
    ASSERT_EQ(d.w.List1.count(), 3);
    ASSERT_EQ(d.w.List1.position(), 2);
    d.window.mainButton()->setFocus();

    d.key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(d.w.List1.position(), 1);
    d.key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(d.w.List1.position(), 2);
    d.key(Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(d.w.List1.count(), 4);
    EXPECT_EQ(d.w.List1.position(), 3);

    // Over the page text and over a link button; the link is not followed.
    QTest::mouseClick(d.window.pageLabel(), Qt::BackButton);
    EXPECT_EQ(d.w.List1.position(), 2);
    QTest::mouseClick(d.window.linkButton(0), Qt::BackButton);
    EXPECT_EQ(d.w.List1.position(), 1);
    QTest::mouseClick(d.window.pageLabel(), Qt::ForwardButton);
    EXPECT_EQ(d.w.List1.position(), 2);
    EXPECT_EQ(d.w.List1.count(), 4);
}

TEST(GuidePageInput, TabMovesBetweenLinksAndEnterFollowsTheFocusedOne)
{
    GuideDesktop d;
    const int fit = d.w.vars.vislines.toInt();
    ASSERT_EQ(fit, 20);
    ASSERT_EQ(d.linkLine(1), 30);
    d.window.mainButton()->setFocus();

    d.key(Qt::Key_Tab);
    EXPECT_TRUE(d.window.linkButton(0)->hasFocus());
    EXPECT_EQ(d.w.sb.value(), 0);
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(d.window.linkButton(1)->hasFocus());
    EXPECT_EQ(d.w.sb.value(), 30 - fit + 1) << "scrolled so that line 30 shows at the bottom";
    EXPECT_EQ(d.w.Label1.top(), kPageOrigin - kPageLineHeight * (30 - fit + 1));
    d.key(Qt::Key_Tab);
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(d.window.linkButton(0)->hasFocus()) << "round from the last link to the first";
    EXPECT_EQ(d.w.sb.value(), 2) << "scrolled up so that line 2 shows at the top";
    d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(d.window.linkButton(2)->hasFocus());

    d.key(Qt::Key_Return);
    EXPECT_EQ(d.w.List1.count(), 3);
    EXPECT_TRUE(d.w.window.caption().endsWith(QStringLiteral(" - [ Second ]")));

    d.window.backButton()->click();
    d.key(Qt::Key_Tab);
    ASSERT_TRUE(d.window.linkButton(0)->hasFocus());
    d.key(Qt::Key_Space);
    EXPECT_EQ(d.w.List1.count(), 4);
}

// Outside a guide page the keys are the text box's, as designed.
TEST(GuidePageInput, TheTextViewKeepsItsKeys)
{
    Desktop d;
    d.start();
    d.w.tb.setText(QStringLiteral("a\nb\nc\n"));
    d.window.textView()->setFocus();
    QTest::keyClick(d.window.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(d.w.tb.selStart(), 2);
    QTest::keyClick(d.window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(d.w.tb.text(), "a\n\tb\nc\n");
}

} // namespace
} // namespace glimmet::qt::test
