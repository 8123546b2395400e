// The text view's editing rules without a widget: where each move key takes
// the caret, which word a double click takes, and how edits, undo and redo
// change the text, the selection and the layout's index.
#include "LaidText.h"

#include "platform/LocalFileStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace glimmet::qt::test {
namespace {

using K = TextEditRules::CaretKey;

// Lines at 0, 8 and 20: a surrogate pair at 21-22, a combining mark at 24.
const QString kText = QString::fromUtf8("one two\nthree  four\nx\xF0\x9F\x98\x80" "e\xCC\x81" "y");

struct MoveCase {
    const char *what;
    K key;
    qsizetype anchor;
    qsizetype caret;
    bool extend;
    qsizetype to;       // the caret after the key
    qsizetype anchorTo; // the anchor after the key
};

TEST(TextEditRules, MoveKeysOverASmallText)
{
    const MoveCase cases[] = {
        {"right", K::Right, 0, 0, false, 1, 1},
        {"right before a line feed", K::Right, 7, 7, false, 8, 8},
        {"left after a line feed", K::Left, 8, 8, false, 7, 7},
        {"left at the start", K::Left, 0, 0, false, 0, 0},
        {"right at the end", K::Right, 26, 26, false, 26, 26},
        {"right over a surrogate pair", K::Right, 21, 21, false, 23, 23},
        {"left over a surrogate pair", K::Left, 23, 23, false, 21, 21},
        {"right over a combining mark", K::Right, 23, 23, false, 25, 25},
        {"left over a combining mark", K::Left, 25, 25, false, 23, 23},
        {"shift+right extends", K::Right, 2, 2, true, 3, 2},
        {"left ends a selection at its start", K::Left, 2, 5, false, 2, 2},
        {"right ends a selection at its end", K::Right, 5, 2, false, 5, 5},
        {"word right", K::WordRight, 0, 0, false, 4, 4},
        {"word right over two blanks", K::WordRight, 8, 8, false, 15, 15},
        {"word left from a word's middle", K::WordLeft, 10, 10, false, 8, 8},
        {"word left over two blanks", K::WordLeft, 15, 15, false, 8, 8},
        {"word left at a line's start", K::WordLeft, 8, 8, false, 7, 7},
        {"home", K::Home, 12, 12, false, 8, 8},
        {"end", K::End, 12, 12, false, 19, 19},
        {"shift+end", K::End, 12, 12, true, 19, 12},
        {"top", K::Top, 12, 12, false, 0, 0},
        {"bottom", K::Bottom, 12, 12, false, 26, 26},
        {"up from the first line", K::Up, 2, 2, false, 0, 0},
        {"down from the last line", K::Down, 21, 21, false, 26, 26},
        {"up at the same column", K::Up, 11, 11, false, 3, 3},
        {"down at the same column", K::Down, 3, 3, false, 11, 11},
        {"page down by more rows than there are", K::PageDown, 3, 3, false, 26, 26},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.what);
        LaidText t(kText);
        t.rules.select(c.anchor, c.caret);
        const qsizetype to = t.rules.target(c.key, c.extend, 10);
        t.rules.moveByKey(c.key, to, c.extend);
        EXPECT_EQ(t.rules.caret(), c.to);
        EXPECT_EQ(t.rules.anchor(), c.anchorTo);
    }
}

// Up and down keep the column of the run's first move over a shorter row.
TEST(TextEditRules, VerticalMovesKeepTheirColumn)
{
    LaidText t(QStringLiteral("abcdef\nab\nabcdef"));
    t.rules.moveCaret(5, false);
    std::vector<qsizetype> seen;
    for (K key : {K::Down, K::Down, K::Up, K::Up}) {
        t.rules.moveByKey(key, t.rules.target(key, false, 10), false);
        seen.push_back(t.rules.caret());
    }
    EXPECT_EQ(seen, (std::vector<qsizetype>{9, 15, 9, 5}));
    t.rules.moveByKey(K::Left, t.rules.target(K::Left, false, 10), false);
    t.rules.moveByKey(K::Down, t.rules.target(K::Down, false, 10), false);
    EXPECT_EQ(t.rules.caret(), 9) << "a sideways move starts a new column (4, past the short row)";
}

// Fault guarded: End on a wrapped row put the caret after the row's
// breaking blank, which is the next row's start.
TEST(TextEditRules, RowEdgesStayOnTheirRow)
{
    for (int width : {0, 50, 90}) {
        SCOPED_TRACE(width);
        LaidText t(QStringLiteral("the quick brown fox jumps over a lazy dog\nand the end"), width);
        t.layOutAll();
        for (qsizetype pos = 0; pos <= t.tb.length(); ++pos) {
            const qsizetype start = t.rules.rowEdge(pos, false);
            const qsizetype end = t.rules.rowEdge(pos, true);
            ASSERT_LE(start, pos);
            ASSERT_EQ(t.layout.rowOf(start), t.layout.rowOf(pos)) << "at " << pos;
            ASSERT_EQ(t.layout.rowOf(end), t.layout.rowOf(pos)) << "at " << pos;
        }
    }
}

// Fault guarded: a step back from the start of a long line's piece stopped
// there instead of going into the piece before.
TEST(TextEditRules, StepsCrossALongLinesPieces)
{
    LaidText t(QStringLiteral("word ").repeated(TextBlockIndex::kLongLine / 5 + 400));
    ASSERT_GT(t.layout.blockCount(), 1);
    const qsizetype piece = t.layout.index().blockStart(1);
    EXPECT_EQ(t.rules.step(piece, false, QTextLayout::SkipCharacters), piece - 1);
    EXPECT_EQ(t.rules.step(piece - 1, true, QTextLayout::SkipCharacters), piece);
    EXPECT_LT(t.rules.step(piece, false, QTextLayout::SkipWords), piece);
}

struct WordCase {
    qsizetype at;
    qsizetype from;
    qsizetype to;
};

TEST(TextEditRules, DoubleClickSelectsTheWord)
{
    const WordCase cases[] = {{5, 4, 7}, {4, 4, 7}, {0, 0, 3}, {9, 8, 13}};
    for (const WordCase &c : cases) {
        SCOPED_TRACE(c.at);
        LaidText t(kText);
        t.rules.selectWordAt(c.at);
        EXPECT_EQ(t.rules.anchor(), c.from);
        EXPECT_EQ(t.rules.caret(), c.to);
    }
}

// An edit a step of the user: what is typed, pasted or erased at the
// selection (a select or a move first puts it).
enum class Op { Select, Type, Paste, Backspace, Delete, Undo, Redo };
struct Step {
    Op op;
    qsizetype anchor = 0;
    qsizetype caret = 0;
    const char *text = "";
};
Step select(qsizetype anchor, qsizetype caret) { return {Op::Select, anchor, caret}; }
Step type(const char *text) { return {Op::Type, 0, 0, text}; }
Step paste(const char *text) { return {Op::Paste, 0, 0, text}; }
Step op(Op o) { return {o}; }

void run(LaidText &t, const Step &s)
{
    switch (s.op) {
    case Op::Select: t.rules.click(s.anchor, false), t.rules.moveCaret(s.caret, true); break;
    case Op::Type: t.rules.insertShown(QString::fromUtf8(s.text), true); break;
    case Op::Paste: t.rules.insertShown(QString::fromUtf8(s.text), false); break;
    case Op::Backspace: t.rules.erase(false, QTextLayout::SkipCharacters); break;
    case Op::Delete: t.rules.erase(true, QTextLayout::SkipCharacters); break;
    case Op::Undo: t.rules.undo(); break;
    case Op::Redo: t.rules.redo(); break;
    }
}

struct EditCase {
    const char *what;
    const char *text;
    std::vector<Step> steps;
    const char *after;
    qsizetype anchor;
    qsizetype caret;
};

TEST(TextEditRules, EditsAndTheirUndo)
{
    const EditCase cases[] = {
        {"a run of typing is one step", "", {type("a"), type("b"), type("c"), op(Op::Undo)}, "", 0, 0},
        {"a caret put ends the run", "",
         {type("a"), type("b"), select(1, 1), type("c"), op(Op::Undo)}, "ab", 1, 1},
        {"undo brings the selection back", "hello world",
         {select(6, 11), type("X"), op(Op::Undo)}, "hello world", 6, 11},
        {"typing replaces the selection", "hello world", {select(11, 6), type("X")}, "hello X", 7, 7},
        {"backspace takes a surrogate pair whole", "a\xF0\x9F\x98\x80",
         {select(3, 3), op(Op::Backspace)}, "a", 1, 1},
        {"delete takes a character and its combining mark", "e\xCC\x81x",
         {select(0, 0), op(Op::Delete)}, "x", 0, 0},
        {"backspace at the start changes nothing", "ab", {select(0, 0), op(Op::Backspace)}, "ab", 0, 0},
        {"backspace joins two lines", "one\ntwo", {select(4, 4), op(Op::Backspace)}, "onetwo", 3, 3},
        {"redo puts the caret after the step", "abc",
         {select(3, 3), paste("de"), op(Op::Undo), op(Op::Redo)}, "abcde", 5, 5},
        {"a paste is a step of its own", "", {type("a"), paste("b"), op(Op::Undo)}, "a", 1, 1},
        {"nothing to undo changes nothing", "abc", {select(1, 2), op(Op::Undo)}, "abc", 1, 2},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        LaidText t(QString::fromUtf8(c.text));
        for (const Step &s : c.steps)
            run(t, s);
        EXPECT_EQ(t.tb.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(t.rules.anchor(), c.anchor);
        EXPECT_EQ(t.rules.caret(), c.caret);
    }
}

// The index follows every edit as one built anew from the text would.
TEST(TextEditRules, EditsKeepTheIndexInStep)
{
    LaidText t(QStringLiteral("one\ntwo\nthree"));
    const std::vector<Step> steps = {select(2, 5), paste("X\nY\nZ"), op(Op::Backspace),
                                     op(Op::Undo), op(Op::Undo), op(Op::Redo), select(0, 0), type("\n")};
    for (const Step &s : steps) {
        run(t, s);
        TextBox fresh;
        fresh.setText(t.tb.text());
        TextLayoutCache rebuilt(fresh);
        rebuilt.rebuild();
        ASSERT_EQ(t.layout.blockCount(), rebuilt.blockCount()) << t.tb.text().toStdString();
        for (int b = 0; b < rebuilt.blockCount(); ++b)
            ASSERT_EQ(t.layout.shownBlock(b), rebuilt.shownBlock(b));
    }
}

// Fault guarded: assistive technology was told of removed text after it
// had gone from the text.
TEST(TextEditRules, HooksAreToldAroundEachChange)
{
    LaidText t(QStringLiteral("hello"));
    QStringList told;
    TextEditRules::Hooks hooks;
    hooks.removing = [&](qsizetype pos, const QString &removed) {
        told << QStringLiteral("removing %1 %2, still there: %3")
                    .arg(pos).arg(removed, t.tb.textMid(pos, removed.size()) == removed ? "yes" : "no");
    };
    hooks.replaced = [&](qsizetype pos, const QString &inserted, TextBlockIndex::Change) {
        told << QStringLiteral("replaced %1 '%2' in %3").arg(pos).arg(inserted, t.tb.text());
    };
    hooks.caretMoved = [&] { told << QStringLiteral("caret %1").arg(t.rules.caret()); };
    t.rules.setHooks(hooks);
    t.rules.select(1, 3);
    t.rules.insertShown(QStringLiteral("X"), true);
    t.rules.undo();
    t.rules.insertShown(QStringLiteral("Y"), true);
    const QStringList expected = {
        "caret 3",
        "removing 1 el, still there: yes", "replaced 1 'X' in hXlo", "caret 2",
        "removing 1 X, still there: yes", "replaced 1 'el' in hello", "caret 3",
        "removing 1 el, still there: yes", "replaced 1 'Y' in hYlo", "caret 2",
    };
    EXPECT_EQ(told, expected);
}

// The model's selection (Find, Select all) puts the caret at its start,
// quietly, and ends the typing run.
TEST(TextEditRules, TheModelsSelectionEndsTheTypingRun)
{
    LaidText t(QStringLiteral("abc"));
    t.rules.moveCaret(3, false);
    t.rules.insertShown(QStringLiteral("d"), true);
    EXPECT_TRUE(t.rules.takeSelection(1, 2));
    EXPECT_EQ(t.rules.caret(), 1);
    EXPECT_EQ(t.rules.anchor(), 2);
    EXPECT_FALSE(t.rules.takeSelection(1, 2)) << "the same selection";
    t.rules.moveCaret(4, false);
    t.rules.insertShown(QStringLiteral("e"), true);
    t.rules.undo();
    EXPECT_EQ(t.tb.text(), "abcd");
}

TEST(TextEditRules, TypedDosGlyphsBecomeTheirCharacters)
{
    LaidText t(QString(), 0, 255);
    t.rules.insertShown(QString::fromUtf8("☺►A"), true);
    EXPECT_EQ(t.tb.text(), QStringLiteral("\x01\x10" "A"));
    EXPECT_EQ(t.layout.shownBlock(0), QString::fromUtf8("☺►A"));
}

// Whether `text` holds the box's units, compared a window at a time.
bool sameUnits(const TextSpans &text, const TextBox &tb)
{
    constexpr qint64 kWindow = 1 << 20;
    if (text.length() != tb.length())
        return false;
    for (qint64 pos = 0; pos < text.length(); pos += kWindow) {
        QString window;
        text.read(pos, kWindow, [&window](QStringView span) {
            window += span;
            return true;
        });
        if (window != tb.textMid(pos, kWindow))
            return false;
    }
    return true;
}

// A text of 64 MiB over a file's bytes: lines at its start (CR LF among
// them, a surrogate pair), then a sparse run of zeros that costs no disk.
struct LargeText {
    static constexpr qint64 kBytes = qint64(64) << 20;
    QTemporaryDir dir;
    LaidText t{QString()};
    std::shared_ptr<const TextSpans> original;

    LargeText()
    {
        const QString path = dir.filePath(QStringLiteral("large.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 2000; ++i)
            f.write("line " + QByteArray::number(i) + (i % 7 == 0 ? " \xF0\x9F\x98\x80\r\n" : " text\n"));
        EXPECT_TRUE(f.resize(kBytes));
        f.close();
        LocalFileStore store;
        EXPECT_TRUE(t.tb.loadFile(store, path));
        t.layout.rebuild();
        original = t.tb.snapshot(0, t.tb.length());
    }
};

// Fault guarded: Select all then a key (or Delete) on a text of gigabytes
// copied the whole text into one string for the undo history (two bytes a
// unit), and undo put it back as one string again. The step keeps the
// document's pieces instead, the hooks are never handed the text, and undo
// and redo give back exactly the texts there were.
TEST(TextEditRules, AnEditOfAWholeLargeTextKeepsNoStringOfIt)
{
    LargeText large;
    LaidText &t = large.t;
    const qint64 length = t.tb.length();
    ASSERT_GT(length, 60 << 20);
    ASSERT_EQ(t.layout.coveredLength(), length);
    qint64 longestHanded = 0;
    struct Told {
        qint64 pos, removed, inserted;
        bool operator==(const Told &o) const { return pos == o.pos && removed == o.removed && inserted == o.inserted; }
    } lastLarge{-1, 0, 0};
    TextEditRules::Hooks hooks;
    hooks.removing = [&](qsizetype, const QString &removed) { longestHanded = std::max<qint64>(longestHanded, removed.size()); };
    hooks.changedLarge = [&](qsizetype pos, qint64 removed, qint64 inserted) { lastLarge = {pos, removed, inserted}; };
    hooks.replaced = [&](qsizetype, const QString &inserted, TextBlockIndex::Change) {
        longestHanded = std::max<qint64>(longestHanded, inserted.size());
    };
    t.rules.setHooks(hooks);

    const struct {
        const char *what;
        std::function<void()> edit;
        QString after;
    } cases[] = {
        {"a key, then more typed in its run",
         [&] {
             t.rules.insertShown(QStringLiteral("x"), true);
             t.rules.insertShown(QStringLiteral("yz"), true);
         },
         QStringLiteral("xyz")},
        {"delete", [&] { t.rules.erase(true, QTextLayout::SkipCharacters); }, QString()},
        {"a removal of the selection (cut)", [&] { t.rules.removeSelectionOr(0, 0); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        t.rules.select(0, length);
        c.edit();
        EXPECT_TRUE(lastLarge == (Told{0, length, std::min<qint64>(c.after.size(), 1)})) << "told as a large change";
        ASSERT_EQ(t.tb.length(), c.after.size());
        EXPECT_EQ(t.tb.textMid(0, 10), c.after);
        const EditHistory::Edit *step = t.rules.history().nextUndo();
        ASSERT_TRUE(step);
        ASSERT_TRUE(step->removedSpans) << "the removed text is kept as pieces";
        EXPECT_TRUE(step->removed.isEmpty());
        EXPECT_EQ(step->removedLength(), length);
        EXPECT_EQ(step->inserted, c.after) << "a run typed after it joins it";

        ASSERT_TRUE(t.rules.undo());
        EXPECT_TRUE(lastLarge == (Told{0, c.after.size(), length})) << "the undo told as a large change";
        ASSERT_FALSE(t.rules.history().nextUndo()) << "one step";
        EXPECT_TRUE(sameUnits(*large.original, t.tb));
        EXPECT_EQ(t.rules.anchor(), 0);
        EXPECT_EQ(t.rules.caret(), length);
        EXPECT_EQ(t.layout.coveredLength(), length);

        ASSERT_TRUE(t.rules.redo());
        EXPECT_EQ(t.tb.textMid(0, 10), c.after);
        ASSERT_TRUE(t.rules.undo());
        EXPECT_TRUE(sameUnits(*large.original, t.tb));
    }
    EXPECT_LE(longestHanded, EditHistory::kLargeText) << "no hook was handed a large text";
}

// Fault guarded: after a save the text rests on the saved file, and the
// removed text's pieces stood for another file's bytes: put back under the
// new file's index they would have been copied whole. They keep the file
// they were cut from (its bytes stay readable while mapped) and read as
// they did.
TEST(TextEditRules, AWholeLargeTextRemovedThenSavedComesBackByUndo)
{
    LargeText large;
    LaidText &t = large.t;
    const qint64 length = t.tb.length();
    t.rules.select(0, length);
    t.rules.insertShown(QStringLiteral("saved"), true);
    LocalFileStore store;
    ASSERT_TRUE(t.tb.saveFile(store, t.tb.sourcePath()).ok());
    ASSERT_EQ(t.tb.totalBytes(), 5) << "the text rests on the saved file";
    ASSERT_TRUE(t.rules.undo());
    EXPECT_TRUE(sameUnits(*large.original, t.tb));
    ASSERT_TRUE(t.rules.redo());
    EXPECT_EQ(t.tb.text(), "saved");
}

// A large paste is kept as the pieces it became, and its removal by undo
// hands no hook its text either.
TEST(TextEditRules, ALargePasteIsKeptAsPieces)
{
    LaidText t(QStringLiteral("ab"));
    const QString pasted = QStringLiteral("pasted \U0001F600 line\n").repeated(10000);
    qint64 longestHanded = 0;
    TextEditRules::Hooks hooks;
    hooks.removing = [&](qsizetype, const QString &removed) { longestHanded = std::max<qint64>(longestHanded, removed.size()); };
    t.rules.setHooks(hooks);
    t.rules.moveCaret(1, false);
    t.rules.insertShown(pasted, false);
    const EditHistory::Edit *step = t.rules.history().nextUndo();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->insertedSpans);
    EXPECT_TRUE(step->inserted.isEmpty());
    ASSERT_TRUE(t.rules.undo());
    EXPECT_EQ(t.tb.text(), "ab");
    ASSERT_TRUE(t.rules.redo());
    EXPECT_TRUE(t.tb.text() == u'a' + pasted + u'b');
    EXPECT_EQ(t.rules.caret(), 1 + pasted.size());
    EXPECT_EQ(longestHanded, 0);
}

} // namespace
} // namespace glimmet::qt::test
