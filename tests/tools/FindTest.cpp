// Find from the dialog and Find Next (F3): positions, wrapping around, and
// the dialog's opening and closing.
#include "app/KeyCodes.h"
#include "support/Viewer.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::test::Scratch;

namespace {

// The tests follow two strings in the window's variables: lastsearch, the text F3 looks for, and
// lastfound, the position of the last match counted from 0, plus one. F3 starts searching at
// lastfound, and "0" means that the last search found nothing or none was made, so the next one
// starts at the top.
class Find : public test::ViewerTest {
protected:
    void startWith(const QByteArray &text) { v.start(docs.write(QStringLiteral("doc.txt"), text)); }

    // Opens the dialog, types `what` and presses "Find".
    void findFromDialog(const QString &what)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        w.editMenuClick(EditItem::Find);
        ASSERT_TRUE(w.findDialog.open);
        w.findDialog.searchbox.setText(what);
        w.findButtonClick();
    }

    void expectSelection(int start, int length)
    {
        EXPECT_EQ(w.tb.selStart(), start);
        EXPECT_EQ(w.tb.selLength(), length);
    }
};

TEST_F(Find, IgnoresLetterCaseAndStoresThePositionAfterTheMatch)
{
    startWith("xABCx");
    findFromDialog(QStringLiteral("abc"));
    expectSelection(1, 3);
    EXPECT_EQ(w.vars.lastsearch, QStringLiteral("abc"));
    // The match starts at position 1, so 2 is stored. The search text is kept as typed, not as it
    // stands in the document.
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("2"));
    EXPECT_FALSE(w.findDialog.open);
}

// Fault guarded: F3 cancelled with Esc in its progress counted as "not
// found", so the next F3 went back to the top instead of taking it up.
TEST_F(Find, ACancelledF3KeepsTheNextStart)
{
    startWith("aaaa");
    findFromDialog(QStringLiteral("aa"));
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));
    w.tb.onProgress = [](double) { return false; };
    // The only match lies behind two report lengths of other letters, so progress is reported, and
    // the search cancelled, before it is reached.
    w.tb.setText(QString(qsizetype(2 * TextDocument::kFindReport), QLatin1Char('b')) + QStringLiteral("aa"));
    w.tbKeyDown(kKeyF3);
    EXPECT_TRUE(w.tb.lastFindCancelled());
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));

    w.tb.onProgress = nullptr;
    w.tbKeyDown(kKeyF3);
    EXPECT_FALSE(w.tb.lastFindCancelled());
    // The match starts right after the filler, at twice kFindReport, and one is added as for any
    // match.
    EXPECT_EQ(w.vars.lastfound, QString::number(2 * TextDocument::kFindReport + 1));
}

TEST_F(Find, F3FindsOverlappingMatchesAndWrapsAround)
{
    startWith("aaaa");
    findFromDialog(QStringLiteral("aa"));
    expectSelection(0, 2);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));

    // Each search starts one position after the last match began, so matches may overlap: from 1
    // it finds 1, from 2 it finds 2. From 3 only one letter is left, so the selection stays at 2
    // and "0" is stored; the next F3 starts from 0 again.
    const struct {
        int selStart;
        const char *lastfound;
    } steps[] = {{1, "2"}, {2, "3"}, {2, "0"}, {0, "1"}};
    for (const auto &step : steps) {
        w.tbKeyDown(kKeyF3);
        EXPECT_EQ(w.tb.selStart(), step.selStart);
        EXPECT_EQ(w.tb.selLength(), 2);
        EXPECT_EQ(w.vars.lastfound, QLatin1String(step.lastfound));
    }
}

TEST_F(Find, NoMatchLeavesTheSelectionAndStoresZero)
{
    startWith("hello world");
    w.tb.setSelStart(3);
    w.tb.setSelLength(4);
    findFromDialog(QStringLiteral("xyz"));
    // A failed search must not move the selection made beforehand, yet it still closes the dialog.
    expectSelection(3, 4);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("0"));
    EXPECT_FALSE(w.findDialog.open);
}

TEST_F(Find, FindAlwaysStartsFromTheTop)
{
    startWith("ab ab ab");
    findFromDialog(QStringLiteral("ab"));
    w.tbKeyDown(kKeyF3);
    w.tbKeyDown(kKeyF3);
    // The matches are at 0, 3 and 6, so lastfound is now 7. Going on from there would find
    // nothing; the new Find has to return to 0.
    expectSelection(6, 2);
    findFromDialog(QStringLiteral("ab"));
    expectSelection(0, 2);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));
}

// Fault guarded: Find cut match positions to 16 bits, so a match past
// position 32767 stored "1" (or kept "0") and F3 went back to the top.
TEST_F(Find, FullPositionsBeyondSixteenBits)
{
    // The stored values are one higher: 32767 is the largest that fits a signed 16-bit number,
    // 32768 the first that doesn't, and 70001 is too large even for an unsigned one.
    for (int at : {32766, 32767, 40000, 70000}) {
        SCOPED_TRACE(at);
        test::Viewer viewer(appDir.folder());
        viewer.start(docs.write(QStringLiteral("big.txt"), QByteArray(at, '.') + "needle" + QByteArray(10, '.') +
                                                                "needle"));
        MainWindow &win = *viewer.w;
        win.editMenuClick(EditItem::Find);
        win.findDialog.searchbox.setText(QStringLiteral("needle"));
        win.findButtonClick();
        EXPECT_EQ(win.tb.selStart(), at);
        EXPECT_EQ(win.vars.lastfound, QString::number(at + 1));
        win.tbKeyDown(kKeyF3);
        // The second "needle" follows the first one's 6 letters and 10 dots, hence 16 further on.
        EXPECT_EQ(win.tb.selStart(), at + 16);
    }
}

TEST_F(Find, F3AfterTheDialogClosedSearchesForTheStoredText)
{
    startWith("one two one");
    findFromDialog(QStringLiteral("one"));
    ASSERT_FALSE(w.findDialog.open);
    w.tbKeyDown(kKeyF3);
    // The second "one" is at position 8, found with the text kept in lastsearch.
    expectSelection(8, 3);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("9"));
}

TEST_F(Find, FindNextEntryAndItsShortcutRunFindNext)
{
    startWith("ab ab ab");
    findFromDialog(QStringLiteral("ab"));
    // Matches are at 0, 3 and 6: the menu entry takes the first step, the shortcut the second.
    w.editMenuClick(EditItem::FindNext);
    expectSelection(3, 2);
    EXPECT_TRUE(w.shortcut(QStringLiteral("F3")));
    expectSelection(6, 2);
}

TEST_F(Find, EnterInTheSearchBoxRunsFindOtherKeysDoNot)
{
    startWith("xABCx");
    w.editMenuClick(EditItem::Find);
    w.findDialog.searchbox.setText(QStringLiteral("bc"));
    w.findSearchKeyDown('B');
    w.findSearchKeyDown(kKeyEsc); // the search box reacts only to Enter
    EXPECT_TRUE(w.findDialog.open);
    // Text typed in the search box is not stored until a search runs.
    EXPECT_TRUE(w.vars.lastsearch.isEmpty());

    w.findSearchKeyDown(kKeyEnter);
    expectSelection(2, 2);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("3"));
    EXPECT_FALSE(w.findDialog.open);
}

TEST_F(Find, EscOnTheDialogAndCancelCloseWithoutSearching)
{
    startWith("abc abc");
    findFromDialog(QStringLiteral("abc"));
    w.tbKeyDown(kKeyF3);
    // The second "abc" begins at 4. This 5 and the stored "abc" are what both ways of closing must
    // leave untouched.
    ASSERT_EQ(w.vars.lastfound, QStringLiteral("5"));

    w.editMenuClick(EditItem::Find);
    w.findDialog.searchbox.setText(QStringLiteral("other"));
    w.findFormKeyDown(kKeyEsc);
    EXPECT_FALSE(w.findDialog.open);

    w.editMenuClick(EditItem::Find);
    w.findDialog.searchbox.setText(QStringLiteral("other"));
    w.findCancelClick();
    EXPECT_FALSE(w.findDialog.open);

    EXPECT_EQ(w.vars.lastsearch, QStringLiteral("abc"));
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("5"));
}

TEST_F(Find, ReopenedDialogStartsEmptyAnOpenOneStaysAsItIs)
{
    startWith("text");
    w.editMenuClick(EditItem::Find);
    w.findDialog.searchbox.setText(QStringLiteral("typed"));
    w.shortcut(QStringLiteral("Ctrl+F")); // already open: brought to the front
    EXPECT_TRUE(w.findDialog.open);
    EXPECT_EQ(w.findDialog.searchbox.text(), QStringLiteral("typed"));

    // Closing and opening again clears the box, whereas asking for a dialog that is already open
    // keeps what was typed.
    w.findClosed();
    w.editMenuClick(EditItem::Find);
    EXPECT_TRUE(w.findDialog.searchbox.text().isEmpty());
}

TEST_F(Find, ANewDocumentKeepsTheSearchState)
{
    startWith("abc abc");
    findFromDialog(QStringLiteral("abc"));
    const QString other = docs.write(QStringLiteral("other.txt"), "abcdefabc");
    // Queued first, since the file dialog takes its answer while Open is being handled.
    v.host.dialogAnswers.push_back(other);
    w.fileMenuClick(FileItem::Open);
    ASSERT_EQ(w.tb.text(), QStringLiteral("abcdefabc"));
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));
    w.tbKeyDown(kKeyF3);
    // The kept value 1 makes F3 start at position 1 of the new text, past the match at 0, so it
    // finds the one at 6.
    expectSelection(6, 3);
}

TEST_F(Find, F3IsIgnoredWhileTheEditMenuIsHidden)
{
    v.start(docs.write(QStringLiteral("red.bmp"), "BM"));
    w.vars.lastsearch = QStringLiteral("x");
    EXPECT_FALSE(w.shortcut(QStringLiteral("F3")));
    EXPECT_FALSE(w.shortcut(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("0"));
    EXPECT_FALSE(w.findDialog.open);
}

TEST_F(Find, EmptySearchTextGoesToTheTextBoxUnchanged)
{
    startWith("abc");
    findFromDialog(QString());
    // Empty text matches right where the search starts: at 0, storing 1, then at 1, storing 2. In
    // the empty box below there is no match, and "0" stays.
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("1"));
    w.tbKeyDown(kKeyF3);
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("2"));

    test::Viewer empty(appDir.folder());
    empty.start(QString());
    empty.w->tbKeyDown(kKeyF3);
    EXPECT_EQ(empty.w->vars.lastfound, QStringLiteral("0"));
}

} // namespace
