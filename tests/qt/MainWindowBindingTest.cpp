// The main window's binding: model changes show on the widgets, and the
// user's events on the widgets reach the viewer's handlers.
#include "DesktopFixture.h"
#include "support/Viewer.h"
#include "support/Titles.h"

#include "platform/qt/ButtonView.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/NavigationBar.h"
#include "platform/qt/PageLabel.h"
#include "platform/qt/ScrollBarView.h"
#include "platform/qt/TextView.h"
#include "platform/qt/ToolWindows.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::docTitle;
using glimmet::test::kAboutLine;
using M = QtMainWindow::MenuIndex;

// There is no start() here, so the rows hold the state the models and the window are built with,
// before the load handler runs.
TEST(MenuBinding, ActionsShowTheDesignedMenus)
{
    Desktop d;
    EXPECT_EQ(d.window.menu(M::FileMenu)->title(), "&File");
    EXPECT_EQ(d.window.menu(M::EditMenu)->title(), "Edit");
    EXPECT_EQ(d.window.menu(M::OptionsMenu)->title(), "Options");
    EXPECT_EQ(d.window.menu(M::HelpMenu)->title(), "Help");

    struct Row {
        M menu;
        int item;
        const char *caption; // "" for a separator
        const char *shortcut;
        bool visible, enabled, checked;
    };
    const Row rows[] = {
        {M::FileMenu, 1, "", "", true, true, false},
        {M::FileMenu, 3, "Save", "Ctrl+S", true, true, false},
        {M::FileMenu, 9, "Quit", "Ctrl+Q", true, true, false},
        {M::EditMenu, 0, "Copy as text", "Ctrl+C", true, true, false},
        {M::EditMenu, 4, "Find Next", "F3", true, true, false},
        {M::OptionsMenu, 0, "1 Text Only", "", true, true, true},
        {M::OptionsMenu, 2, "3 Hex", "", true, false, false},
        {M::OptionsMenu, 3, "4 Image/Multimedia", "", false, false, false},
        {M::OptionsMenu, 6, "ASCII (DOS charset)", "", true, true, false},
        {M::OptionsMenu, 10, "Fit image to window", "", false, true, false},
        {M::HelpMenu, 0, "&About", "", true, true, false},
        {M::HelpMenu, 3, "User guide", "F1", true, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.menu << "/" << r.item);
        QAction *a = d.window.action(r.menu, r.item);
        EXPECT_EQ(a->isSeparator(), QString(r.caption).isEmpty());
        if (!a->isSeparator()) {
            EXPECT_EQ(a->text(), r.caption);
        }
        EXPECT_EQ(a->shortcut(), QKeySequence(r.shortcut));
        EXPECT_EQ(a->isVisible(), r.visible);
        if (r.visible) { // Qt disables a hidden action
            EXPECT_EQ(a->isEnabled(), r.enabled);
        }
        EXPECT_EQ(a->isChecked(), r.checked);
        // An unchecked item shows no empty check box.
        EXPECT_EQ(a->isCheckable(), r.checked);
    }
}

// No events are run between a model change and its check, so the binding has to pass each change
// on at once, inside the setter's call.
TEST(MenuBinding, ModelChangesShowOnTheActions)
{
    Desktop d;
    d.w.mnuFile.item(FileItem::Save).setVisible(false);
    EXPECT_FALSE(d.window.action(FileItem::Save)->isVisible());
    d.w.mnuEdit.setVisible(false);
    // A menu in the bar is shown or hidden through its menu action; QMenu's own isVisible() only
    // tells whether it is popped up.
    EXPECT_FALSE(d.window.menu(M::EditMenu)->menuAction()->isVisible());
    d.w.mnuOptions.item(OptionsItem::WrapText).setChecked(false);
    EXPECT_FALSE(d.window.action(OptionsItem::WrapText)->isChecked());
    d.w.mnuOptions.item(OptionsItem::AsciiCharset).setChecked(true);
    EXPECT_TRUE(d.window.action(OptionsItem::AsciiCharset)->isChecked());
    d.w.mnuOptions.item(OptionsItem::Configure).setEnabled(true);
    EXPECT_TRUE(d.window.action(OptionsItem::Configure)->isEnabled());
}

TEST(MenuBinding, ChoosingAnItemRunsItsHandler)
{
    Desktop d;
    d.start();
    d.window.action(HelpItem::About)->trigger();
    AboutWindow *about = d.platform.aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->versionText(), kAboutLine);
    // Chosen again: the same window, brought to the front.
    d.window.action(HelpItem::About)->trigger();
    EXPECT_EQ(d.platform.aboutWindow(), about);

    // about is a plain pointer that is still read after Quit. A settle() before that check would
    // run pending deletions and could leave it dangling.
    d.window.action(FileItem::Quit)->trigger();
    EXPECT_TRUE(d.w.ended());
    EXPECT_FALSE(d.window.isVisible());
    EXPECT_FALSE(about->isVisible());
}

TEST(MenuBinding, ATogglingItemKeepsTheMarkTheModelGives)
{
    Desktop d;
    d.start();
    // "1 Text Only" has no command: Qt would clear its mark when chosen.
    d.window.action(OptionsItem::TextOnly)->trigger();
    EXPECT_TRUE(d.window.action(OptionsItem::TextOnly)->isChecked());
    // "Wrap Text" toggles its mark.
    d.window.action(OptionsItem::WrapText)->trigger();
    // Compared with the model, not with a fixed value: Qt toggles the mark of a checkable action
    // by itself, and in the end it must agree with the model's.
    EXPECT_EQ(d.window.action(OptionsItem::WrapText)->isChecked(), d.w.mnuOptions.item(OptionsItem::WrapText).checked());
}

// Fault guarded: an item's shortcut acted while its menu was hidden (the
// picture and guide views hide the Edit menu, not its items).
TEST(MenuBinding, ShortcutsOfAHiddenMenuDoNothing)
{
    Desktop d;
    d.start();
    d.w.tb.setText(QStringLiteral("abc"));
    // Qt matches a menu's shortcut only in the active window, which start() waits for. The focus
    // makes the text view the widget that gets the key when no shortcut takes it.
    d.window.textView()->setFocus();
    QTest::keyClick(d.window.textView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.selLength(), 3) << "Select all runs from its shortcut";

    d.w.tb.setSelStart(0);
    d.w.mnuEdit.setVisible(false);
    QTest::keyClick(d.window.textView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.selLength(), 0);
    // The widget is asked for its own selection too, since a selection made only there would not
    // show in the model's length.
    EXPECT_TRUE(d.window.textView()->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty())
        << "nor does the widget select by itself";
}

// Fault guarded: the user guide could not be reached from the window.
TEST(MenuBinding, F1InTheTextBoxOpensTheUserGuide)
{
    Desktop d;
    d.start();
    const QAction *item = d.window.action(HelpItem::UserGuide);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "User guide");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(item->isEnabled()); // run from the build tree: the source tree's guide
    d.window.textView()->setFocus();
    QTest::keyClick(d.window.textView(), Qt::Key_F1);
    Desktop::settle();
    EXPECT_TRUE(d.w.state.guidefile.endsWith(QStringLiteral("/docs/glimmet.guide"))) << qPrintable(d.w.state.guidefile);
}

TEST(WindowBinding, CaptionSizeAndPositionTravelBothWays)
{
    Desktop d;
    d.start();
    d.w.window.setCaption(docTitle(QStringLiteral("x")));
    EXPECT_EQ(d.window.windowTitle(), docTitle(QStringLiteral("x")));

    // The models measure in twips, 15 to a pixel here: 9000 / 15 = 600 and 6000 / 15 = 400.
    d.w.window.setScaleSize(9000, 6000);
    Desktop::settle();
    EXPECT_EQ(d.window.clientArea()->size(), QSize(600, 400));

    int resizes = 0;
    d.w.window.onResize = [&] { ++resizes; };
    // The menu bar makes the window taller than its client area, so the height is given as a step:
    // 400 + 50 = 450 pixels, or 6750 twips. The resize changes both sides and must still run the
    // handler only once.
    d.window.resize(700, d.window.height() + 50);
    Desktop::settle();
    EXPECT_EQ(d.w.window.scaleWidth(), 700 * 15);
    EXPECT_EQ(d.w.window.scaleHeight(), 450 * 15);
    EXPECT_EQ(resizes, 1);

    // Positions are in twips as well and may be negative: 1500 / 15 = 100 and -60 / 15 = -4.
    d.w.window.setLeft(1500);
    d.w.window.setTop(-60);
    EXPECT_EQ(d.window.pos(), QPoint(100, -4));
}

TEST(WindowBinding, ClosingTheWindowEndsTheProgram)
{
    Desktop d;
    d.start();
    // Nothing was typed, so no question comes up. No answer is waiting here, so a message box
    // would hold close() up for good.
    d.window.close();
    EXPECT_TRUE(d.w.ended());
}

// Fault guarded: closing the window lost typed text without a word.
TEST(WindowBinding, ClosingWithAnUnsavedChangeAsksAndCancelKeepsTheWindow)
{
    Desktop d;
    d.start();
    d.w.tb.typeText(QStringLiteral("typed"));
    QStringList seen;
    // The answer is set up first because close() does not return while the modal box is open.
    // After Cancel the change is still unsaved, which is why the second close() is given an answer
    // too.
    answerMessageBox(QMessageBox::Cancel, &seen);
    d.window.close();
    EXPECT_EQ(seen, QStringList({QStringLiteral("The text has changed. Save it before the program ends?"), QString()}));
    EXPECT_FALSE(d.w.ended());
    EXPECT_TRUE(d.window.isVisible());

    answerMessageBox(QMessageBox::No);
    d.window.close();
    EXPECT_TRUE(d.w.ended());
    EXPECT_FALSE(d.window.isVisible());
}

TEST(WindowBinding, AFailedSaveShowsThePathWithTheSystemsReason)
{
    Desktop d;
    glimmet::test::Scratch scratch;
    // The folder "missing" is never made, so the write has to fail with the system's error for a
    // path that does not exist.
    const QString target = scratch.path(QStringLiteral("missing/out.txt"));
    d.start(target);
    QStringList seen;
    answerMessageBox(QMessageBox::Ok, &seen);
    d.w.fileMenuClick(FileItem::Save); // Save: nothing stands there, so it writes there
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("The file could not be saved: ") + target);
    EXPECT_EQ(seen[1], QStringLiteral("No such file or directory"));
}

TEST(WindowBinding, EscReachesTheWindowOnlyWhenNoControlHasTheFocus)
{
    Desktop d;
    d.start();
    // Guide view: a button holds the focus, and Esc does nothing.
    d.w.tb.setVisible(false);
    d.w.Frame2.setVisible(true);
    d.window.mainButton()->setFocus();
    // The key is sent to the native window, not to a widget, so Qt picks the receiver: the focus
    // widget if there is one, else the window itself.
    QTest::keyClick(d.window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(d.w.ended());
    // Picture view: nothing takes the focus, and Esc ends the program.
    d.w.Frame2.setVisible(false);
    // Hiding the bar takes the focus from its button; the pending events run first, so that the
    // key finds the final state.
    Desktop::settle();
    QTest::keyClick(d.window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(d.w.ended());
}

TEST(ControlBinding, LinkButtonsFollowTheirModels)
{
    Desktop d;
    d.start();
    Button &model = d.w.CmdBtn[7];
    model.setCaption(QStringLiteral("Intro"));
    // Twelve cells of 6.5 pixels are 78, and the 30 twips add 2, so x is 80. Three lines of 16
    // pixels below the origin at 32 give y 80, and 90 * 5 + 65 = 515 twips give a width of 34.
    model.setLeft(30 + float(kCharacterWidth) * 12);
    model.setTop(kPageOrigin + kPageLineHeight * 3);
    model.setWidth(90 * 5 + 65);
    model.setVisible(true);
    ButtonView *button = d.window.linkButton(7);
    EXPECT_EQ(button->text(), "Intro");
    EXPECT_EQ(button->geometry(), QRect(80, 80, 34, 16));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->font().pixelSize(), 9);

    // 197 lines above the origin is about -46800 twips, which a signed 16-bit number could not
    // hold; the button's y must come out as 80 - 3200 = -3120.
    model.setTop(kPageOrigin + kPageLineHeight * (3 - 200)); // scrolled far down: 32-bit tops
    EXPECT_EQ(button->y(), 80 - 16 * 200);
    model.setVisible(false);
    EXPECT_FALSE(button->isVisible());
}

TEST(ControlBinding, PageLinesStandSixteenPixelsApart)
{
    Desktop d;
    d.start();
    d.w.Label1.setLeft(0);
    d.w.Label1.setWidth(300 * 15);
    d.w.Label1.setHeight(100000);
    d.w.Label1.setCaption(QStringLiteral("Main\n\nBack to the start\n"));
    PageLabel *page = d.window.pageLabel();
    // The caption's last line break ends the third line and does not start a fourth; the empty
    // second line counts.
    ASSERT_EQ(page->lineCount(), 3);
    EXPECT_EQ(page->lineText(2), "Back to the start");
    // A fixed-pitch face whose advance is near the 6.5-pixel cells the
    // link buttons are placed by.
    const QFontMetricsF metrics(page->font());
    // Within 0.2 of the cell, a link twelve columns in is off from the page's text by at most 2.4
    // pixels. Equal widths of "i" and "m" show that the face is fixed-pitch.
    EXPECT_NEAR(metrics.horizontalAdvance(QLatin1Char('m')), 6.5, 0.2);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('m')));

    QImage image(300, 48, QImage::Format_RGB32);
    page->render(&image);
    // A pixel darker than mid grey counts as ink. The row at bottom is left out, so 0 to 16, 16 to
    // 32 and 32 to 48 are three separate bands, one for each line.
    auto inkInRows = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRows(0, 16));
    EXPECT_FALSE(inkInRows(16, 32)) << "the empty second line";
    EXPECT_TRUE(inkInRows(32, 48));
}

TEST(ControlBinding, NavigationBarLiesAboveThePage)
{
    Desktop d;
    d.start();
    d.w.Frame2.setVisible(true);
    d.w.Frame2.setWidth(25000);
    d.w.Label1.setVisible(true);
    EXPECT_EQ(d.window.navigationBar()->height(), 32); // 485 twips
    EXPECT_EQ(d.window.mainButton()->geometry(), QRect(0, 5, 65, 19));
    // Later siblings are drawn above earlier ones.
    const QObjectList &stack = d.window.clientArea()->children();
    // A scrolled page and its link buttons slide up past the top, and the bar has to cover them.
    // children() is in stacking order, as raise() moves a child to its end.
    EXPECT_GT(stack.indexOf(d.window.navigationBar()), stack.indexOf(d.window.pageLabel()));
    EXPECT_GT(stack.indexOf(d.window.navigationBar()), stack.indexOf(d.window.linkButton(159)));
    EXPECT_GT(stack.indexOf(d.window.scrollBar()), stack.indexOf(d.window.pageLabel()));
}

TEST(ControlBinding, ScrollBarReportsReleasedPositionsOnly)
{
    Desktop d;
    d.start();
    int changes = 0;
    d.w.sb.onChange = [&] { ++changes; };
    d.w.sb.setVisible(true);
    d.w.sb.setMax(100);
    ScrollBarView *bar = d.window.scrollBar();
    EXPECT_EQ(bar->maximum(), 100);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(d.w.sb.value(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step is 15: 1 + 15 = 16.
    EXPECT_EQ(d.w.sb.value(), 16);
    EXPECT_EQ(changes, 2);

    bar->setSliderDown(true);
    bar->setSliderPosition(40);
    EXPECT_EQ(d.w.sb.value(), 16) << "nothing follows a dragged thumb";
    bar->setSliderDown(false);
    // The release passes 40 on as one change, so the count goes from 2 to 3 for the whole drag.
    EXPECT_EQ(d.w.sb.value(), 40);
    EXPECT_EQ(changes, 3);

    // A lower maximum moves the position: the model reports it once, the
    // widget follows without echo.
    d.w.sb.setMax(10);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(bar->maximum(), 10);
    // The clamp from 40 to 10 is one change; if the widget reported its own move back as another,
    // the count would be 5.
    EXPECT_EQ(changes, 4);
}

TEST(ToolWindows, FindDialogSearchesAndCloses)
{
    Desktop d;
    d.start();
    d.w.tb.setText(QStringLiteral("xABCx abc"));
    d.window.action(EditItem::Find)->trigger();
    FindWindow *find = d.platform.findWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), "Glimmet v1.0 - Find:");
    EXPECT_EQ(find->size(), QSize(277, 70));
    EXPECT_EQ(find->searchBox()->geometry(), QRect(3, 18, 271, 22));
    EXPECT_EQ(find->cancelButton()->geometry(), QRect(216, 45, 58, 22));
    EXPECT_EQ(find->focusWidget(), find->searchBox());

    QTest::keyClicks(find->searchBox(), QStringLiteral("abc"));
    EXPECT_EQ(d.w.findDialog.searchbox.text(), "abc");
    QTest::keyClick(find->searchBox(), Qt::Key_Escape);
    EXPECT_TRUE(d.w.findDialog.open) << "Esc in the search box is the box's";
    QTest::keyClick(find->searchBox(), Qt::Key_Return);
    // The search closes the dialog, and settle() runs the deletions that are due. find must not be
    // used after this and is fetched again below.
    Desktop::settle();
    EXPECT_EQ(d.w.vars.lastsearch, "abc");
    // The match is "ABC" at index 1, so letter case is ignored; an exact search would give 6.
    EXPECT_EQ(d.w.tb.selStart(), 1);
    EXPECT_EQ(d.platform.findWindow(), nullptr);

    // Opened again: an empty search box; the close box tells the viewer.
    d.window.action(EditItem::Find)->trigger();
    find = d.platform.findWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->searchBox()->text().isEmpty());
    find->close();
    Desktop::settle();
    EXPECT_FALSE(d.w.findDialog.open);
    EXPECT_EQ(d.platform.findWindow(), nullptr);
}

TEST(ToolWindows, HelpLineIsCutOffByTheWindowEdge)
{
    Desktop d;
    d.start();
    d.window.action(HelpItem::Help)->trigger();
    HelpWindow *help = d.platform.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "You need help because...... ?");
    EXPECT_EQ(help->size(), QSize(302, 43));
    auto *label = help->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "HUGE BIG BLEH!!! ;)");
    EXPECT_EQ(label->geometry(), QRect(6, 3, 319, 43));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 32);
    // The label ends at 6 + 319 = 325, past the window's 302. That alone does not cut the text, so
    // the width of the text itself is measured as well.
    EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()) + label->x(), help->width());
    EXPECT_FALSE(help->windowIcon().isNull());
    help->close();
    Desktop::settle();
    EXPECT_FALSE(d.w.helpWindow.open);
}

} // namespace
} // namespace glimmet::qt::test
