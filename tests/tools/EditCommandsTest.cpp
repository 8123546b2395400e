// The Edit menu's Copy as text and Select all, and the inputs that end the
// program.
#include "app/KeyCodes.h"
#include "support/Viewer.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::test::Scratch;

namespace {

// The inherited viewer is built but not started, so a test chooses the document before the window
// is loaded and shown.
class EditCommands : public test::ViewerTest {};

TEST_F(EditCommands, CopyPutsTheSelectedCharactersOnTheClipboard)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "first line\nsecond \xF0\x9F\x98\x80 line\n"));
    // Positions count UTF-16 code units from 0. "first " takes 0 to 5, so the selection starts at
    // the "l"; 5 units for "line" and its line feed, 7 for "second " and 2 for the emoji make 14.
    // A length of 13 would split the emoji's surrogate pair.
    w.tb.setSelStart(6);
    w.tb.setSelLength(14); // "line\nsecond " and the two code units of the emoji
    w.editMenuClick(EditItem::CopyAsText);
    EXPECT_EQ(v.host.clipboardText, QString::fromUtf8("line\nsecond \xF0\x9F\x98\x80"));
}

TEST_F(EditCommands, CopyWithNothingSelectedPutsEmptyText)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "text"));
    // The old content shows that copying an empty selection replaces the clipboard text instead of
    // leaving it alone.
    v.host.clipboardText = QStringLiteral("before");
    w.editMenuClick(EditItem::CopyAsText);
    EXPECT_TRUE(v.host.clipboardText.isEmpty());
}

TEST_F(EditCommands, SelectAllSelectsTheWholeText)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "abc\ndef\n"));
    // Moves the start away from 0, so that the 0 expected below has to come from Select all.
    w.tb.setSelStart(2);
    w.editMenuClick(EditItem::SelectAll);
    EXPECT_EQ(w.tb.selStart(), 0);
    // Two lines of three letters and both line feeds: 4 + 4 = 8.
    EXPECT_EQ(w.tb.selLength(), 8);
    EXPECT_TRUE(w.shortcut(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(v.host.clipboardText, QStringLiteral("abc\ndef\n"));
}

TEST_F(EditCommands, SelectAllOnAnEmptyBoxSelectsNothing)
{
    v.start(QString());
    w.editMenuClick(EditItem::SelectAll);
    EXPECT_EQ(w.tb.selStart(), 0);
    EXPECT_EQ(w.tb.selLength(), 0);
}

TEST_F(EditCommands, SeparatorDoesNothing)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "abc"));
    v.host.clipboardText = QStringLiteral("kept");
    w.editMenuClick(EditItem::Separator1);
    EXPECT_EQ(v.host.clipboardText, QStringLiteral("kept"));
    EXPECT_FALSE(w.findDialog.open);
}

// Fault guarded: the Edit shortcuts worked on the hidden text box in picture
// view, where the Edit menu is hidden.
TEST_F(EditCommands, ShortcutsDoNothingWhileTheEditMenuIsHidden)
{
    v.start(docs.write(QStringLiteral("red.bmp"), "BM"));
    // Gives the hidden box something to act on: a shortcut that got through would select its 11
    // characters or overwrite "kept".
    w.tb.setText(QStringLiteral("hidden text"));
    v.host.clipboardText = QStringLiteral("kept");
    EXPECT_FALSE(w.shortcut(QStringLiteral("Ctrl+A")));
    EXPECT_FALSE(w.shortcut(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(w.tb.selLength(), 0);
    EXPECT_EQ(v.host.clipboardText, QStringLiteral("kept"));
}

TEST_F(EditCommands, EndingInputs)
{
    // Lambdas without captures convert to plain function pointers, so each row can carry its input
    // as code.
    const struct {
        const char *name;
        void (*act)(MainWindow &);
        bool ends;
    } cases[] = {
        {"Esc in the text box", [](MainWindow &m) { m.tbKeyDown(kKeyEsc); }, true},
        {"Esc on the window", [](MainWindow &m) { m.formKeyDown(kKeyEsc); }, true},
        {"right button released over the text box", [](MainWindow &m) { m.tbMouseUp(kRightButton); }, true},
        {"left button released", [](MainWindow &m) { m.tbMouseUp(kLeftButton); }, false},
        {"middle button released", [](MainWindow &m) { m.tbMouseUp(kMiddleButton); }, false},
        {"F3 on the window", [](MainWindow &m) { m.formKeyDown(kKeyF3); }, false},
        {"a letter in the text box", [](MainWindow &m) { m.tbKeyDown('A'); }, false},
        {"Enter on the window", [](MainWindow &m) { m.formKeyDown(kKeyEnter); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A viewer that has ended ignores later input, so each row needs a new one.
        test::Viewer viewer(appDir.folder());
        viewer.start(QString());
        viewer.w->editMenuClick(EditItem::Find); // the Find dialog
        viewer.w->helpMenuClick(HelpItem::About); // and the About window are open
        c.act(*viewer.w);
        EXPECT_EQ(viewer.host.ended, c.ends);
        EXPECT_EQ(viewer.w->ended(), c.ends);
        // An input that ends the program also closes both windows; any other leaves both open.
        EXPECT_EQ(viewer.w->findDialog.open, !c.ends);
        EXPECT_EQ(viewer.w->aboutWindow.open, !c.ends);
    }
}

TEST_F(EditCommands, F3OnTheWindowDoesNotSearch)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "abc"));
    // Set directly, without the dialog. "b" is at position 1 of "abc", so a search that runs
    // stores 2, while the untouched value is "0".
    w.vars.lastsearch = QStringLiteral("b");
    w.formKeyDown(kKeyF3);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("0"));
    w.tbKeyDown(kKeyF3);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("2"));
}

TEST_F(EditCommands, NothingRunsAfterTheEnd)
{
    v.start(docs.write(QStringLiteral("doc.txt"), "abc"));
    w.tbKeyDown(kKeyEsc);
    w.editMenuClick(EditItem::SelectAll);
    w.editMenuClick(EditItem::CopyAsText);
    w.helpMenuClick(HelpItem::About);
    // Had the commands still run, the selection would be 3 long and the clipboard would hold
    // "abc".
    EXPECT_EQ(w.tb.selLength(), 0);
    EXPECT_TRUE(v.host.clipboardText.isEmpty());
    EXPECT_FALSE(w.aboutWindow.open);
}

} // namespace
