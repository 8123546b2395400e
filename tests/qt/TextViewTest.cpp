// The text box `tb` on the desktop: text, selection, editing, keys, fonts
// and wrap, drawn by the view of our own over the model's text.
#include "DesktopFixture.h"
#include "support/Viewer.h"

#include "app/KeyCodes.h"
#include "app/MenuItems.h"
#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/SpansMimeData.h"
#include "platform/qt/TextView.h"
#include "platform/qt/TextViewAccessible.h"
#include "platform/TextFile.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using M = QtMainWindow::MenuIndex;

struct TextDesktop : Desktop {
    explicit TextDesktop(const QString &text)
    {
        start();
        w.tb.setText(text);
        view()->setFocus();
        settle();
    }
    TextView *view() { return window.textView(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view(), k, m); }
    void commit(const QString &text, const QString &preedit = QString())
    {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(text);
        QCoreApplication::sendEvent(view(), &e);
    }
    // Ink (dark pixels) of the box as drawn now.
    int ink()
    {
        settle();
        const QImage image = view()->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    }
};

TEST(TextViewBinding, TextAndSelectionTravelBothWays)
{
    TextDesktop d(QStringLiteral("hello\nworld"));
    EXPECT_EQ(d.view()->blockCount(), 2);
    EXPECT_EQ(d.view()->shownBlock(1), "world");
    d.w.tb.setSelStart(6);
    d.w.tb.setSelLength(5);
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImCurrentSelection).toString(), "world");

    d.key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d.view(), QStringLiteral("!"));
    d.key(Qt::Key_Return);
    QTest::keyClicks(d.view(), QStringLiteral("x"));
    EXPECT_EQ(d.w.tb.text(), "hello\nworld!\nx");
    EXPECT_EQ(d.w.tb.selStart(), 14);
    EXPECT_EQ(d.view()->blockCount(), 3) << "the index follows the edit";
    d.key(Qt::Key_Home, Qt::ControlModifier);
    d.key(Qt::Key_Delete);
    d.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.text(), "ello\nworld!\nx");
    EXPECT_EQ(d.w.tb.selText(), "e");
    d.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.selText(), "ello\nw");
    d.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.selText(), "ello\nworld!");
    d.key(Qt::Key_Backspace);
    EXPECT_EQ(d.w.tb.text(), "\nx");
    EXPECT_EQ(d.view()->blockCount(), 2);
    d.w.tb.setText(QStringLiteral("one two three"));
    d.key(Qt::Key_End);
    d.key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "one two ");
    d.key(Qt::Key_Home);
    d.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "two ");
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

// Positions reach the model in UTF-16 code units; the caret and the
// selection step over a surrogate pair and a letter with its combining mark
// whole, and so do Backspace and Delete.
TEST(TextViewBinding, CaretNeverSplitsSurrogatesOrCombiningMarks)
{
    const QString text = QString::fromUtf8("a\U0001F600e\u0301b");
    ASSERT_EQ(text.size(), 6);
    TextDesktop d(text);
    QList<int> stops;
    for (int i = 0; i < 4; ++i) {
        d.key(Qt::Key_Right);
        stops.append(d.w.tb.selStart());
    }
    EXPECT_EQ(stops, (QList<int>{1, 3, 5, 6}));
    d.key(Qt::Key_Left, Qt::ShiftModifier);
    d.key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.selStart(), 3);
    EXPECT_EQ(d.w.tb.selText(), QString::fromUtf8("e\u0301b"));
    d.key(Qt::Key_Home);
    d.key(Qt::Key_Right);
    d.key(Qt::Key_Delete);
    EXPECT_EQ(d.w.tb.text(), QString::fromUtf8("ae\u0301b"));
    d.key(Qt::Key_End);
    d.key(Qt::Key_Left);
    d.key(Qt::Key_Backspace);
    EXPECT_EQ(d.w.tb.text(), "ab");
    EXPECT_EQ(d.w.tb.selStart(), 1);
}

// Fault: End on a wrapped row stepped one code unit back from the row's
// end, into the surrogate pair of an astral character the row ends with.
TEST(TextViewBinding, EndOfAWrappedRowKeepsCharactersWhole)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString::fromUtf8("\U0001F600");
    TextDesktop d(text);
    d.w.tb.setRightMargin(3000);
    Desktop::settle();
    ASSERT_GT(d.view()->blockLayout(0)->lineCount(), 1);
    d.key(Qt::Key_Home, Qt::ControlModifier);
    d.key(Qt::Key_End);
    EXPECT_GT(d.w.tb.selStart(), 0);
    EXPECT_EQ(d.w.tb.selStart() % 2, 0) << "the caret stands between two characters";
    EXPECT_LT(d.w.tb.selStart(), d.view()->blockLayout(0)->lineAt(0).textLength() + 1);
}

// An input method's preedit shows without reaching the model; its commit
// (an astral character here) is typed at the caret.
TEST(TextViewBinding, InputMethodCommitIsTyped)
{
    TextDesktop d(QStringLiteral("ab"));
    d.key(Qt::Key_Right);
    EXPECT_TRUE(d.view()->inputMethodQuery(Qt::ImEnabled).toBool());
    d.commit(QString(), QStringLiteral("ka"));
    EXPECT_EQ(d.w.tb.text(), "ab") << "the preedit is not text yet";
    EXPECT_EQ(d.view()->blockLayout(0)->preeditAreaText(), "ka");
    d.commit(QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(d.w.tb.text(), QString::fromUtf8("a\U0001F600b"));
    EXPECT_EQ(d.w.tb.selStart(), 3);
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImSurroundingText).toString(), d.w.tb.text());
}

// Fault: a click while an input method was composing left its preedit
// drawn in the old line and showed it again at the clicked caret.
TEST(TextViewBinding, ClickEndsAnInputMethodsPreedit)
{
    TextDesktop d(QStringLiteral("one\ntwo\nthree"));
    d.commit(QString(), QStringLiteral("ka"));
    ASSERT_EQ(d.view()->blockLayout(0)->preeditAreaText(), "ka");
    QTest::mouseClick(d.view()->viewport(), Qt::LeftButton, {}, d.view()->pointOf(10) + QPoint(1, 3));
    EXPECT_EQ(d.w.tb.selStart(), 10);
    EXPECT_EQ(d.view()->blockLayout(0)->preeditAreaText(), "");
    EXPECT_EQ(d.view()->blockLayout(2)->preeditAreaText(), "");
    EXPECT_EQ(d.w.tb.text(), "one\ntwo\nthree") << "a preedit the input method dropped is not text";
}

// Fault guarded: a drag past the box's bottom that lost the focus (a dialog
// came up) went on scrolling the text behind it.
TEST(TextViewBinding, ADragThatLosesTheFocusStopsScrolling)
{
    QString lines;
    for (int i = 0; i < 400; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    TextDesktop d(lines);
    QWidget *port = d.view()->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent below(QEvent::MouseMove, QPointF(5, port->height() + 40), port->mapToGlobal(QPointF(5, port->height() + 40)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &below);
    QTest::qWait(200);
    const int scrolled = d.view()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0) << "the drag scrolls while it lasts";
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(d.view(), &out);
    QTest::qWait(200);
    EXPECT_EQ(d.view()->verticalScrollBar()->value(), scrolled);
}

TEST(TextViewBinding, UndoTakesARunOfTypingAsOneStep)
{
    TextDesktop d(QStringLiteral("x"));
    d.key(Qt::Key_End);
    QTest::keyClicks(d.view(), QStringLiteral("abc"));
    d.key(Qt::Key_Return);
    QTest::keyClicks(d.view(), QStringLiteral("de"));
    ASSERT_EQ(d.w.tb.text(), "xabc\nde");
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "xabc\n");
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "xabc");
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "x");
    EXPECT_EQ(d.w.tb.selStart(), 1);
    d.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.text(), "xabc");
    d.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "xabc\n");
    EXPECT_EQ(d.view()->blockCount(), 2);
    // A selection replaced by typing comes back whole.
    d.w.tb.setSelStart(1);
    d.w.tb.setSelLength(3);
    QTest::keyClicks(d.view(), QStringLiteral("Q"));
    EXPECT_EQ(d.w.tb.text(), "xQ\n");
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "xabc\n");
    // A new text forgets the steps of the old one.
    d.w.tb.setText(QStringLiteral("new"));
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), "new");
}

// A selection set on the model (Find) scrolls into view and shows.
TEST(TextViewBinding, FindMatchScrollsIntoView)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    TextDesktop d(text);
    ASSERT_GE(d.w.tb.find(QStringLiteral("line 1900"), 0, 0), 0);
    const QPoint at = d.view()->pointOf(d.w.tb.selStart());
    EXPECT_GE(at.y(), 0);
    EXPECT_LT(at.y(), d.view()->viewport()->height());
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImCurrentSelection).toString(), "line 1900");
    d.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.selStart(), text.size());
    EXPECT_LT(d.view()->pointOf(text.size()).y(), d.view()->viewport()->height());
}

// A line far longer than the box is kept in pieces: the caret still
// reaches its end, it scrolls sideways, and an edit in it keeps the text whole.
TEST(TextViewBinding, OneLongLineIsShownInPieces)
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("word%1 ").arg(i % 10);
    TextDesktop d(text);
    d.w.tb.setRightMargin(kNoWrapMargin);
    EXPECT_GT(d.view()->blockCount(), 1);
    EXPECT_EQ(d.view()->rowCount(), 1);
    d.key(Qt::Key_End);
    EXPECT_EQ(d.w.tb.selStart(), text.size());
    QScrollBar *h = d.view()->horizontalScrollBar();
    EXPECT_GT(h->value(), 0) << "the caret at the end scrolled the box sideways";
    d.key(Qt::Key_Home);
    EXPECT_EQ(d.w.tb.selStart(), 0);
    EXPECT_EQ(h->value(), 0);
    d.w.tb.setSelStart(TextView::kPiece * 3 + 5);
    QTest::keyClicks(d.view(), QStringLiteral("ZZ"));
    text.insert(TextView::kPiece * 3 + 5, QStringLiteral("ZZ"));
    EXPECT_EQ(d.w.tb.text(), text);
    QString shown;
    for (int b = 0; b < d.view()->blockCount(); ++b)
        shown += d.view()->shownBlock(b);
    EXPECT_EQ(shown, text) << "the pieces hold the line";
    d.w.tb.setRightMargin(0);
    EXPECT_GT(d.view()->blockLayout(0)->lineCount(), 1) << "wrapped, each piece on its own rows";
}

TEST(TextViewBinding, AccessibilityReportsTextCaretAndSelection)
{
    TextDesktop d(QString::fromUtf8("one \U0001F600 two"));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(d.view());
    ASSERT_NE(a, nullptr);
    QAccessibleTextInterface *t = a->textInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->characterCount(), 10);
    d.w.tb.setSelStart(4);
    d.w.tb.setSelLength(2);
    int from = -1, to = -1;
    t->selection(0, &from, &to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 6);
    t->setCursorPosition(7);
    EXPECT_EQ(d.w.tb.selStart(), 7);
    EXPECT_EQ(t->text(7, 10), "two");
}

// Fault guarded: a client asking for all of a large text got one string of
// all of it; it gets the first units asked for, the rest by further asks.
// Qt's own rules for the word or line at an offset asked for all of the
// text at every ask (every caret move a screen reader follows); they read
// a window around the offset.
TEST(TextViewBinding, AccessibleTextIsHandedOutInBoundedParts)
{
    const QString text = QStringLiteral("0123456789abcdef\n").repeated(200000);
    TextDesktop d(text);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(d.view())->textInterface();
    ASSERT_NE(t, nullptr);
    const QString first = t->text(0, t->characterCount());
    EXPECT_EQ(first.size(), TextViewAccessible::kTextLimit);
    EXPECT_TRUE(first == text.left(first.size()));
    EXPECT_EQ(t->text(text.size() - 6, text.size()), "bcdef\n");
    // Words and lines far into the text are found around their offset.
    const struct {
        QAccessible::TextBoundaryType type;
        int offset;
        const char *text;
        int start;
    } around[] = {
        {QAccessible::WordBoundary, int(text.size()) - 10, "0123456789abcdef", int(text.size()) - 17},
        {QAccessible::LineBoundary, int(text.size()) - 30, "0123456789abcdef\n", int(text.size()) - 34},
        {QAccessible::CharBoundary, 17 * 100000 + 2, "2", 17 * 100000 + 2},
    };
    for (const auto &a : around) {
        int start = -1, end = -1;
        EXPECT_EQ(t->textAtOffset(a.offset, a.type, &start, &end), a.text) << a.offset;
        EXPECT_EQ(start, a.start);
        EXPECT_EQ(end, a.start + int(qstrlen(a.text)));
    }
}

// A long line's pieces never start inside a surrogate pair or before a
// combining mark, so no caret, selection or wrap can split one there.
TEST(TextViewBinding, PiecesOfALongLineKeepCharactersWhole)
{
    for (const char *unit : {"\U0001F600", "e\u0301", "ab\u0301\u0302"}) {
        SCOPED_TRACE(unit);
        TextDesktop d(QString::fromUtf8(unit).repeated(TextView::kLongLine));
        ASSERT_GT(d.view()->blockCount(), 1);
        for (int b = 1; b < d.view()->blockCount(); ++b) {
            const QChar first = d.view()->shownBlock(b).at(0);
            EXPECT_FALSE(first.isLowSurrogate() || first.isMark()) << "piece " << b;
        }
    }
}

// Fault guarded: a file dropped on the box pasted its address into the text.
TEST(TextViewBinding, TakesNoDrops)
{
    TextDesktop d(QStringLiteral("text"));
    EXPECT_FALSE(d.view()->acceptDrops());
    EXPECT_FALSE(d.view()->viewport()->acceptDrops());
}

// Fault guarded: F3 in the text box ran FindNext twice, once from the
// box's key and once from the menu entry's shortcut.
TEST(TextViewBinding, F3InTheBoxFindsNextOnce)
{
    TextDesktop d(QStringLiteral("aa aa aa"));
    d.w.vars.lastsearch = QStringLiteral("aa");
    d.w.vars.lastfound = QStringLiteral("0");
    QSignalSpy menuEntry(d.window.action(EditItem::FindNext), &QAction::triggered);
    d.key(Qt::Key_F3);
    EXPECT_EQ(d.w.vars.lastfound, "1");
    d.key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(d.w.vars.lastfound, "4");
    EXPECT_EQ(menuEntry.count(), 0);
    // The menu entry runs FindNext too.
    d.window.action(EditItem::FindNext)->trigger();
    EXPECT_EQ(d.w.vars.lastfound, "7");
    EXPECT_EQ(d.w.tb.selStart(), 6);
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 8);
}

TEST(TextViewBinding, KeysAndMouseReleaseReachTheHandlers)
{
    TextDesktop d(QStringLiteral("text"));
    QList<int> keys, buttons;
    d.w.tb.onKeyDown = [&](int k) { keys.append(k); };
    d.w.tb.onMouseUp = [&](int b) { buttons.append(b); };
    d.key(Qt::Key_Escape);
    d.key(Qt::Key_Return);
    d.key(Qt::Key_B);
    d.key(Qt::Key_Tab);
    EXPECT_EQ(keys, (QList<int>{kKeyEsc, kKeyEnter, 66, 9}));
    EXPECT_EQ(d.w.tb.text(), "\nb\ttext") << "Tab is typed, it does not move the focus";
    QTest::mousePress(d.view()->viewport(), Qt::RightButton);
    EXPECT_TRUE(buttons.isEmpty()) << "pressing alone does nothing";
    QTest::mouseRelease(d.view()->viewport(), Qt::RightButton);
    QTest::mouseClick(d.view()->viewport(), Qt::LeftButton);
    QTest::mouseClick(d.view()->viewport(), Qt::MiddleButton);
    EXPECT_EQ(buttons, (QList<int>{2, 1, 4}));
}

TEST(TextViewBinding, MouseDragAndDoubleClickSelect)
{
    TextDesktop d(QStringLiteral("alpha beta\ngamma"));
    QWidget *vp = d.view()->viewport();
    const QPoint from = d.view()->pointOf(6) + QPoint(1, 3);
    const QPoint to = d.view()->pointOf(13) + QPoint(1, 3);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    EXPECT_EQ(d.w.tb.selText(), "beta\nga");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, d.view()->pointOf(16) + QPoint(1, 3));
    EXPECT_EQ(d.w.tb.selText(), "beta\ngamma") << "Shift+click extends";
    QTest::mouseDClick(vp, Qt::LeftButton, {}, d.view()->pointOf(2) + QPoint(1, 3));
    EXPECT_EQ(d.w.tb.selText(), "alpha");
}

TEST(TextViewBinding, EscAndRightButtonEndTheProgram)
{
    {
        TextDesktop d(QStringLiteral("text"));
        d.key(Qt::Key_Escape);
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

// Fault guarded: "ASCII (DOS charset)" set bold, but Unifont has no bold
// face and the text was drawn thin.
TEST(TextViewBinding, BoldWithoutABoldFaceIsEmboldened)
{
    TextDesktop d(QStringLiteral("Bold DOS text ##### MMMMM"));
    d.w.tb.setFontName(QStringLiteral("Terminal"));
    d.w.tb.setFontSize(9);
    const int thin = d.ink();
    d.w.tb.setFontBold(true);
    EXPECT_TRUE(d.view()->emboldened());
    EXPECT_GT(d.ink(), thin * 5 / 4);
    d.w.tb.setFontName(QStringLiteral("Fixedsys"));
    EXPECT_FALSE(d.view()->emboldened()) << "a face with a bold style draws its own";
    EXPECT_TRUE(d.view()->drawnFont().bold());
}

TEST(TextViewBinding, DosCharacterSetShowsCodePage437Glyphs)
{
    // Bytes 0x80 0xC4 0x01 'A' as a Windows-1252 document reads them.
    const QString text = TextFile::decode(QByteArray("\x80\xC4\x01" "A\tB\n", 7)).text;
    TextDesktop d(text);
    d.w.tb.setFontCharset(255);
    EXPECT_EQ(d.view()->shownBlock(0), QString::fromUtf8("Ç─☺A\tB"));
    EXPECT_EQ(d.view()->blockLayout(0)->text(), QString::fromUtf8("Ç─☺A\tB"));
    EXPECT_EQ(d.w.tb.text(), text) << "the document keeps its characters";

    // Typing a glyph stores the character of its byte.
    d.key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d.view(), QString::fromUtf8("Ç"));
    EXPECT_EQ(d.w.tb.text(), text + QChar(0x20AC)); // byte 0x80 is the euro sign
    d.w.tb.setFontCharset(0);
    EXPECT_EQ(d.view()->shownBlock(0), d.w.tb.text().left(6));
}

// Fault: under the DOS character set Ctrl+X put the document's characters
// on the clipboard while Ctrl+V takes glyphs, so cutting and pasting back
// changed every character above 0x7F.
TEST(TextViewBinding, DosCutAndPasteGiveTheTextBack)
{
    const QString text = TextFile::decode(QByteArray("caf\xE9 \x80\xC4", 7)).text;
    TextDesktop d(text);
    d.w.tb.setFontCharset(255);
    d.w.tb.setSelStart(0);
    d.w.tb.setSelLength(text.size());
    d.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), toDosGlyphs(text))
        << "the clipboard takes what the box shows";
    EXPECT_EQ(d.w.tb.text(), "");
    d.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.w.tb.text(), text);
}

// Fault guarded: a paste of a large text the box had cut (or the menu's
// Copy had copied) asked the clipboard for it as one string, made from all
// of its spans. The box takes
// its own units back instead, as they are (the DOS glyphs it showed on the
// clipboard never come into it), and undo and redo of the cut and the paste
// give back each text.
TEST(TextViewBinding, ALargeCutPastedBackMakesNoStringOfIt)
{
    const QString text = TextFile::decode(QByteArray("caf\xE9 \x80\xC4 line\n").repeated(20000)).text;
    for (const int charset : {0, 255}) {
        SCOPED_TRACE(charset);
        TextDesktop d(text);
        d.w.tb.setFontCharset(charset);
        d.w.tb.setSelStart(0);
        d.w.tb.setSelLength(text.size());
        d.key(Qt::Key_X, Qt::ControlModifier);
        const auto *own = dynamic_cast<const SpansMimeData *>(QGuiApplication::clipboard()->mimeData());
        ASSERT_TRUE(own);
        EXPECT_EQ(d.w.tb.length(), 0);
        d.key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(own->made(), 0) << "the clipboard's text was never made";
        EXPECT_TRUE(d.w.tb.text() == text);
        EXPECT_EQ(d.w.tb.selStart(), text.size());
        d.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.w.tb.length(), 0);
        d.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(d.w.tb.text() == text);
        d.key(Qt::Key_Y, Qt::ControlModifier);
        d.key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(d.w.tb.text() == text);
        EXPECT_EQ(own->made(), 0);

        // The menu's Copy, pasted at the end.
        d.w.tb.setSelStart(0);
        d.w.tb.setSelLength(text.size());
        QGuiApplication::clipboard()->clear();
        d.window.menu(M::EditMenu)->actions().at(0)->trigger();
        const auto *copied = dynamic_cast<const SpansMimeData *>(QGuiApplication::clipboard()->mimeData());
        ASSERT_TRUE(copied);
        d.w.tb.setSelStart(text.size());
        d.key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(copied->made(), 0);
        EXPECT_TRUE(d.w.tb.text() == text + text);
    }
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

// The width the first line of the box is laid out in, in pixels from the
// box's left edge (the text's padding on both sides included).
int laidWidth(TextView *view)
{
    return qRound(view->blockLayout(0)->lineAt(0).width()) + 8;
}

TEST(TextViewBinding, ThreeWrapModes)
{
    TextDesktop d(QString(400, QLatin1Char('w')));
    d.w.tb.setWidth(300 * 15);
    d.w.tb.setHeight(200 * 15);
    d.w.tb.setRightMargin(3000);
    Desktop::settle();
    EXPECT_EQ(d.view()->wrapWidth(), 200);
    EXPECT_EQ(laidWidth(d.view()), 200);
    const int rows = d.view()->blockLayout(0)->lineCount();
    EXPECT_GT(rows, 1);
    EXPECT_EQ(d.view()->rowCount(), rows) << "the scroll range counts the wrapped rows";
    d.w.tb.setRightMargin(kNoWrapMargin);
    EXPECT_EQ(d.view()->wrapWidth(), 0);
    EXPECT_EQ(d.view()->blockLayout(0)->lineCount(), 1);
    Desktop::settle();
    EXPECT_GT(d.view()->horizontalScrollBar()->maximum(), 0);
    // Wider than the box: the box scrolls sideways.
    d.w.tb.setRightMargin(600 * 15);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), 600);
    EXPECT_EQ(d.view()->horizontalScrollBar()->maximum(), 600 - d.view()->viewport()->width());
    d.w.tb.setRightMargin(0);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), d.view()->viewport()->width());
    EXPECT_EQ(d.view()->horizontalScrollBar()->maximum(), 0);
    d.w.tb.setWidth(420 * 15);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), d.view()->viewport()->width()) << "the box's width, after a resize";
    EXPECT_GT(d.view()->viewport()->width(), 300);
}

// Fault guarded: the wrap width followed the box's width, which undid the
// margin's wrap width.
TEST(TextViewBinding, WrapWidthOutlastsResizingHidingAndNewText)
{
    TextDesktop d(QString(400, QLatin1Char('w')));
    d.w.tb.setWidth(300 * 15);
    d.w.tb.setHeight(200 * 15);
    d.w.tb.setRightMargin(3000);
    Desktop::settle();
    d.w.tb.setWidth(450 * 15);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), 200) << "after a resize";
    d.w.tb.setVisible(false);
    d.w.tb.setWidth(350 * 15);
    d.w.tb.setVisible(true);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), 200) << "after a resize while hidden";
    d.w.tb.setFontSize(14);
    d.w.tb.setText(QString(300, QLatin1Char('m')));
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), 200) << "after a new font and text";
    EXPECT_EQ(d.view()->horizontalScrollBar()->maximum(), 0) << "narrower than the box";
    d.w.tb.setVisible(false);
    d.w.tb.setText(QString(500, QLatin1Char('w')));
    d.w.tb.setRightMargin(4500);
    d.w.tb.setVisible(true);
    Desktop::settle();
    EXPECT_EQ(laidWidth(d.view()), 300) << "a text and a margin set while hidden";
}


// --- A text that grows, a text of any size ---

// Fault guarded: a text that grew at its end (the rest of its file read)
// kept the view's old end, so Ctrl+End stopped short of the new lines. The
// view indexes growth as the event loop turns; Ctrl+End indexes it first.
TEST(TextViewBinding, AGrownTextShowsItsNewLastLineAfterCtrlEnd)
{
    QString first;
    for (int i = 0; i < 300; ++i)
        first += QStringLiteral("line %1\n").arg(i);
    TextDesktop d(first + QStringLiteral("the last line"));
    d.w.tb.appendText(QStringLiteral(" goes on\nmore\nthe grown end"));
    d.key(Qt::Key_End, Qt::ControlModifier); // before any step indexed the growth
    const qint64 end = d.w.tb.length();
    EXPECT_EQ(d.w.tb.selStart(), end);
    EXPECT_EQ(d.view()->shownLength(), end);
    const qsizetype last = d.view()->blockCount() - 1;
    EXPECT_EQ(d.view()->shownBlock(last), "the grown end");
    EXPECT_EQ(d.view()->shownBlock(last - 2), "the last line goes on") << "the line the growth continued";
    const QPoint caret = d.view()->pointOf(end);
    EXPECT_GE(caret.y(), 0);
    EXPECT_LT(caret.y() + d.view()->fontMetrics().height() / 2, d.view()->viewport()->height()) << "shown";

    // Growth the event loop indexes; Ctrl+Shift+End selects up to it.
    d.w.tb.appendText(QStringLiteral("\nand again"));
    d.settle();
    EXPECT_EQ(d.view()->shownLength(), d.w.tb.length());
    EXPECT_EQ(d.view()->shownBlock(d.view()->blockCount() - 1), "and again");
    d.key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.w.tb.selText(), "\nand again");
}

// Counts the paints of the widget it watches.
struct PaintCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

// Fault guarded: every part of a large file's index that arrived drew the
// whole screen again, though the text grew far below it.
TEST(TextViewBinding, GrowthIsDrawnOnlyWhereItShows)
{
    QString lines;
    for (int i = 0; i < 300; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    for (const bool inSight : {false, true}) {
        TextDesktop d(inSight ? QStringLiteral("one\ntwo") : lines);
        PaintCount paints;
        d.view()->viewport()->installEventFilter(&paints);
        d.settle();
        paints.count = 0;
        const int range = d.view()->verticalScrollBar()->maximum();
        d.w.tb.appendText(QStringLiteral(" more\nand more"));
        d.settle();
        EXPECT_EQ(d.view()->shownLength(), d.w.tb.length());
        if (inSight) {
            EXPECT_GT(paints.count, 0) << "growth in sight is drawn";
        } else {
            EXPECT_EQ(paints.count, 0) << "growth out of sight drew the screen";
            EXPECT_EQ(d.view()->verticalScrollBar()->maximum(), range + 1) << "the scroll range takes the new line";
        }
    }
}

// The desktop's own way to a file's text: loaded with its start indexed,
// the rest indexed on the view's worker thread while the view follows the
// growing text; Ctrl+End, pressed at once, waits for the whole index.
TEST(TextViewBinding, AFileIndexedInTheBackgroundShowsWhole)
{
    glimmet::test::Scratch scratch;
    QByteArray bytes;
    const int lines = 200000; // some megabytes: many index steps
    for (int i = 0; i < lines; ++i)
        bytes += "line " + QByteArray::number(i) + " of a text read in the background\n";
    bytes += "the very end";
    const QString path = scratch.write(QStringLiteral("big.txt"), bytes);
    for (const bool atOnce : {true, false}) {
        Desktop d;
        d.w.tb.setIndexInBackground(true);
        d.start(path);
        TextView *view = d.window.textView();
        if (atOnce) {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            EXPECT_TRUE(d.w.tb.indexComplete());
        } else {
            QElapsedTimer clock;
            clock.start();
            while ((!d.w.tb.indexComplete() || view->shownLength() < d.w.tb.length()) && clock.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_EQ(d.w.tb.length(), bytes.size()) << "the whole file is the text";
        EXPECT_EQ(view->shownLength(), d.w.tb.length());
        EXPECT_EQ(view->blockCount(), lines + 1);
        EXPECT_EQ(view->shownBlock(lines), "the very end");
        if (atOnce) {
            EXPECT_EQ(d.w.tb.selStart(), d.w.tb.length());
        }
    }
}

// Fault guarded: the wait for the view's index of a large text reports its
// progress, which runs events; a new text that came meanwhile left the
// wait looking for the old text's end for ever.
TEST(TextViewBinding, AWaitForTheIndexEndsWhenTheTextChangesMeanwhile)
{
    TextDesktop d{QString()};
    d.w.tb.setText((QString(79, QLatin1Char('x')) + QLatin1Char('\n')).repeated(80000));
    int reports = 0;
    d.w.tb.onProgress = [&](double) {
        if (++reports == 1)
            d.w.tb.setText(QStringLiteral("short\ntext"));
        return true;
    };
    d.key(Qt::Key_End, Qt::ControlModifier);
    d.w.tb.onProgress = nullptr;
    EXPECT_GE(reports, 1) << "a long wait reports its progress";
    EXPECT_EQ(d.view()->shownLength(), d.w.tb.length());
    EXPECT_EQ(d.view()->blockCount(), 2);
}

// A large text shows at once: when it arrives the view indexes no more
// than its first screen needs, draws that, and indexes the rest in steps;
// a selection the model sets past what is indexed is indexed up to first.
TEST(TextViewBinding, ALargeTextIsIndexedFromItsStartInSteps)
{
    TextDesktop d{QString()};
    const QString line = QString(79, QLatin1Char('x')) + QLatin1Char('\n');
    d.w.tb.setText(line.repeated(40000) + QStringLiteral("end"));
    EXPECT_LT(d.view()->shownLength(), d.w.tb.length() / 10) << "the whole text indexed at once";
    QImage first = d.view()->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0) << "the first screen drawn from the start indexed";

    d.w.tb.setSelStart(d.w.tb.length() - 2);
    d.w.tb.setSelLength(2);
    EXPECT_GE(d.view()->shownLength(), d.w.tb.length());
    EXPECT_EQ(d.view()->inputMethodQuery(Qt::ImCurrentSelection).toString(), "nd");

    d.w.tb.setText(line.repeated(40000));
    for (int turn = 0; turn < 10000 && d.view()->shownLength() < d.w.tb.length(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(d.view()->shownLength(), d.w.tb.length());
    EXPECT_EQ(d.view()->blockCount(), 40001);
    EXPECT_EQ(d.view()->verticalScrollBar()->maximum() + d.view()->verticalScrollBar()->pageStep(), 40001)
        << "the scroll range counts every line once indexed";
}

} // namespace
} // namespace glimmet::qt::test
