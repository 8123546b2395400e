// The text box `tb` on the desktop: text, selection, keys, fonts and wrap.
#include "DesktopFixture.h"

#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/TextView.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QFontInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using M = QtMainWindow::MenuIndex;

struct TextDesktop : Desktop {
    TextDesktop(const QString &text)
    {
        start();
        w.tb.setText(text);
        view()->setFocus();
    }
    TextView *view() { return window.textView(); }
};

TEST(TextViewBinding, TextAndSelectionTravelBothWays)
{
    TextDesktop d(QStringLiteral("hello\nworld"));
    EXPECT_EQ(d.view()->shownText(), "hello\nworld");
    d.w.tb.setSelStart(6);
    d.w.tb.setSelLength(5);
    EXPECT_EQ(d.view()->textCursor().selectedText(), "world");

    QTest::keyClick(d.view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d.view(), QStringLiteral("!"));
    QTest::keyClick(d.view(), Qt::Key_Return);
    QTest::keyClicks(d.view(), QStringLiteral("x"));
    EXPECT_EQ(d.w.tb.text(), "hello\nworld!\nx");
    EXPECT_EQ(d.w.tb.selStart(), 14);
    QTest::keyClick(d.view(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(d.view(), Qt::Key_Delete);
    QTest::keyClick(d.view(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.text(), "ello\nworld!\nx");
    EXPECT_EQ(d.w.tb.selText(), "e");
}

// Only the user's edits make the text an unsaved change that is asked
// about before the program ends; caret moves and new fonts do not.
TEST(TextViewBinding, TypingIsAnUnsavedChangeMovingTheCaretOrTheFontIsNot)
{
    TextDesktop d(QStringLiteral("hello"));
    QTest::keyClick(d.view(), Qt::Key_End);
    QTest::keyClick(d.view(), Qt::Key_Left, Qt::ShiftModifier);
    d.w.tb.setFontBold(true);
    d.w.tb.setFontCharset(255); // the DOS glyphs: the view redraws every character
    d.w.tb.setRightMargin(3000);
    EXPECT_FALSE(d.w.tb.hasUserChange());
    QTest::keyClicks(d.view(), QStringLiteral("!"));
    EXPECT_EQ(d.w.tb.text(), "hell!");
    EXPECT_TRUE(d.w.tb.hasUserChange());
}

// A hidden box takes a new text when it shows, and the selection set
// meanwhile with it.
TEST(TextViewBinding, TextSetWhileHiddenShowsWithTheBox)
{
    TextDesktop d(QStringLiteral("old text"));
    d.w.tb.setVisible(false);
    d.w.tb.setText(QChar(0xC4) + QStringLiteral(" hello\nworld")); // byte 0xC4
    d.w.tb.setFontCharset(255);
    d.w.tb.setSelStart(8);
    d.w.tb.setSelLength(5);
    d.w.tb.setVisible(true);
    EXPECT_EQ(d.view()->shownText(), QString::fromUtf8("─ hello\nworld"));
    EXPECT_EQ(d.view()->textCursor().selectedText(), "world");
    EXPECT_EQ(d.w.tb.selStart(), 8) << "showing leaves the model's selection alone";
    EXPECT_EQ(d.w.tb.selLength(), 5);
}

// Fault guarded: F3 in the text box ran FindNext twice, once from the
// box's key and once from the menu entry's shortcut.
TEST(TextViewBinding, F3InTheBoxFindsNextOnce)
{
    TextDesktop d(QStringLiteral("aa aa aa"));
    d.w.vars.lastsearch = QStringLiteral("aa");
    d.w.vars.lastfound = QStringLiteral("0");
    QSignalSpy menuEntry(d.window.action(M::EditMenu, 4), &QAction::triggered);
    QTest::keyClick(d.view(), Qt::Key_F3);
    EXPECT_EQ(d.w.vars.lastfound, "1");
    QTest::keyClick(d.view(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(d.w.vars.lastfound, "4");
    EXPECT_EQ(menuEntry.count(), 0);
    // The menu entry runs FindNext too.
    d.window.action(M::EditMenu, 4)->trigger();
    EXPECT_EQ(d.w.vars.lastfound, "7");
    EXPECT_EQ(d.w.tb.selStart(), 6);
    EXPECT_EQ(d.view()->textCursor().selectionStart(), 6);
}

TEST(TextViewBinding, KeysAndMouseReleaseReachTheHandlers)
{
    TextDesktop d(QStringLiteral("text"));
    QList<int> keys, buttons;
    d.w.tb.onKeyDown = [&](int k) { keys.append(k); };
    d.w.tb.onMouseUp = [&](int b) { buttons.append(b); };
    QTest::keyClick(d.view(), Qt::Key_Escape);
    QTest::keyClick(d.view(), Qt::Key_Return);
    QTest::keyClick(d.view(), Qt::Key_B);
    EXPECT_EQ(keys, (QList<int>{27, 13, 66}));
    QTest::mousePress(d.view()->viewport(), Qt::RightButton);
    EXPECT_TRUE(buttons.isEmpty()) << "pressing alone does nothing";
    QTest::mouseRelease(d.view()->viewport(), Qt::RightButton);
    QTest::mouseClick(d.view()->viewport(), Qt::LeftButton);
    EXPECT_EQ(buttons, (QList<int>{2, 1}));
}

TEST(TextViewBinding, EscAndRightButtonEndTheProgram)
{
    {
        TextDesktop d(QStringLiteral("text"));
        QTest::keyClick(d.view(), Qt::Key_Escape);
        EXPECT_TRUE(d.w.ended());
    }
    {
        TextDesktop d(QStringLiteral("text"));
        QTest::mouseClick(d.view()->viewport(), Qt::RightButton);
        EXPECT_TRUE(d.w.ended());
    }
}

TEST(TextViewBinding, FontNamesMapToInstalledFaces)
{
    struct Row {
        const char *name;
        bool bold;
        int size;
        const char *family;
        int pixels;
    };
    const Row rows[] = {
        {"Fixedsys", false, 9, "DejaVu Sans Mono", 12},
        {"Terminal", true, 9, "Unifont", 16},
        {"System", true, 12, "DejaVu Sans", 16},
    };
    TextDesktop d(QStringLiteral("abc"));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        d.w.tb.setFontName(QString::fromLatin1(r.name));
        d.w.tb.setFontBold(r.bold);
        d.w.tb.setFontSize(r.size);
        const QFont f = d.view()->font();
        EXPECT_EQ(QFontInfo(f).family(), r.family);
        EXPECT_EQ(f.pixelSize(), r.pixels);
        EXPECT_EQ(f.bold(), r.bold);
        EXPECT_EQ(d.w.tb.font().name, r.name) << "the box reports the assigned name";
    }
    EXPECT_TRUE(QFontInfo(textBoxFont({QStringLiteral("Fixedsys"), 9, 0, false})).fixedPitch());
}

TEST(TextViewBinding, DosCharacterSetShowsCodePage437Glyphs)
{
    // Bytes 0x80 0xC4 0x01 'A' as a Windows-1252 document reads them.
    const QString text = TextFile::decode(QByteArray("\x80\xC4\x01" "A\tB\n", 7)).text;
    TextDesktop d(text);
    d.w.tb.setFontCharset(255);
    EXPECT_EQ(d.view()->shownText(), QString::fromUtf8("Ç─☺A\tB\n"));
    EXPECT_EQ(d.w.tb.text(), text) << "the document keeps its characters";

    // Typing a glyph stores the character of its byte.
    QTest::keyClick(d.view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d.view(), QString::fromUtf8("Ç"));
    EXPECT_EQ(d.w.tb.text(), text + QChar(0x20AC)); // byte 0x80 is the euro sign
    d.w.tb.setFontCharset(0);
    EXPECT_EQ(d.view()->shownText(), d.w.tb.text());
}

TEST(DosGlyphs, EveryByteOfAWindows1252DocumentRoundTrips)
{
    QByteArray bytes;
    for (int b = 0x80; b < 0x100; ++b)
        bytes.append(char(b));
    for (int b = 1; b < 0x80; ++b)
        bytes.append(char(b));
    const QString text = TextFile::decode(bytes).text;
    const QString shown = toDosGlyphs(text);
    EXPECT_EQ(shown.size(), text.size());
    EXPECT_EQ(fromDosGlyphs(shown), text);
    EXPECT_EQ(shown.left(4), QString::fromUtf8("Çüéâ"));
    EXPECT_EQ(shown.at(0xDB - 0x80), QChar(0x2588)); // the full block
}

// The width the box lays its first line out in, in pixels from its left
// edge (the document's margins on both sides included).
int wrapWidth(TextView *view)
{
    const QTextDocument *doc = view->document();
    const QTextBlock block = doc->firstBlock();
    doc->documentLayout()->blockBoundingRect(block); // lays the paragraph out
    return qRound(block.layout()->lineAt(0).width() + 2 * doc->documentMargin());
}

// How many lines the box's first paragraph takes.
int firstLineCount(TextView *view)
{
    const QTextBlock block = view->document()->firstBlock();
    view->document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount();
}

TEST(TextViewBinding, RightMarginSetsTheWrapWidth)
{
    TextDesktop d(QString(400, QLatin1Char('w')));
    d.w.tb.setWidth(300 * 15);
    d.w.tb.setHeight(200 * 15);
    d.w.tb.setRightMargin(3000);
    EXPECT_EQ(d.view()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(wrapWidth(d.view()), 200);
    EXPECT_GT(firstLineCount(d.view()), 1);
    d.w.tb.setRightMargin(2000000);
    EXPECT_EQ(d.view()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(firstLineCount(d.view()), 1);
    // Wider than the box: the box scrolls sideways.
    d.w.tb.setRightMargin(600 * 15);
    Desktop::settle();
    EXPECT_EQ(wrapWidth(d.view()), 600);
    EXPECT_GT(d.view()->horizontalScrollBar()->maximum(), 200);
    d.w.tb.setRightMargin(0);
    EXPECT_EQ(d.view()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(wrapWidth(d.view()), d.view()->viewport()->width());
}

// Fault guarded: the plain text edit lays the text out at its viewport's
// width whenever that width changes, which undid the margin's wrap width.
TEST(TextViewBinding, WrapWidthOutlastsResizingHidingAndNewText)
{
    TextDesktop d(QString(400, QLatin1Char('w')));
    d.w.tb.setWidth(300 * 15);
    d.w.tb.setHeight(200 * 15);
    d.w.tb.setRightMargin(3000);
    Desktop::settle();
    d.w.tb.setWidth(450 * 15);
    Desktop::settle();
    EXPECT_EQ(wrapWidth(d.view()), 200) << "after a resize";
    d.w.tb.setVisible(false);
    d.w.tb.setWidth(350 * 15);
    d.w.tb.setVisible(true);
    Desktop::settle();
    EXPECT_EQ(wrapWidth(d.view()), 200) << "after a resize while hidden";
    d.w.tb.setFontSize(14);
    d.w.tb.setText(QString(300, QLatin1Char('m')));
    Desktop::settle();
    EXPECT_EQ(wrapWidth(d.view()), 200) << "after a new font and text";
    EXPECT_EQ(d.view()->horizontalScrollBar()->maximum(), 0) << "narrower than the box";
    d.w.tb.setVisible(false);
    d.w.tb.setText(QString(500, QLatin1Char('w')));
    d.w.tb.setRightMargin(4500);
    d.w.tb.setVisible(true);
    Desktop::settle();
    EXPECT_EQ(wrapWidth(d.view()), 300) << "a text and a margin set while hidden";
}

} // namespace
} // namespace glimmet::qt::test
