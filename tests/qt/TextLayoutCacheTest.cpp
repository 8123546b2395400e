// The text view's layout cache without a widget: positions and points map
// to each other, rows follow the wrap, and the laid-out blocks follow the
// edits and the settings.
#include "LaidText.h"

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

// A long line (more than kLongLine code units) of words, kept in pieces.
QString longLine()
{
    return QStringLiteral("word ").repeated(TextBlockIndex::kLongLine / 5 + 400);
}

struct RoundTripCase {
    const char *what;
    QString text;
    int lineWidth; // 0: no wrap
};

// Every caret position of the text comes back from its point: x on its row.
TEST(TextLayoutCache, PositionsRoundTripThroughTheirPoints)
{
    const RoundTripCase cases[] = {
        {"lines", QStringLiteral("one two\nthree\n\nfour\n"), 0},
        {"tabs, a surrogate pair, a combining mark", QString::fromUtf8("a\tb\xF0\x9F\x98\x80" "c e\xCC\x81" "f\n\tx"), 0},
        {"wrapped words", QStringLiteral("the quick brown fox jumps over a lazy dog\nand again, quickly\n"), 60},
        {"wrapped in the middle of a word", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), 40},
        {"a long line's pieces side by side", longLine(), 0},
        {"a long line's pieces wrapped", longLine(), 300},
    };
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.what);
        LaidText t(c.text, c.lineWidth);
        t.layOutAll();
        for (qsizetype pos = 0; pos <= t.tb.length(); ++pos) {
            const int b = t.layout.index().blockAt(pos);
            if (!t.layout.layoutOf(b)->isValidCursorPosition(int(pos - t.layout.index().blockStart(b))))
                continue;
            const int row = t.layout.rowOf(pos);
            const QPointF at = t.layout.pointOf(pos);
            ASSERT_EQ(at.y(), row * t.layout.rowHeight()) << "at " << pos;
            ASSERT_EQ(t.layout.positionAt(at.x(), row), pos) << "at " << pos;
        }
    }
}

// Fault guarded: a line drawn partly from a fallback face (Hangul, Arabic,
// emoji) is taller than the face's own, and sat lower than its neighbours.
TEST(TextLayoutCache, EveryRowsBaselineStandsWhereTheFacePutsIt)
{
    LaidText t(QStringLiteral("Latin\nHangul \uD55C\uAD6D\uC5B4\nArabic \u0627\u0644\u0639\u0631\u0628\u064A\u0629\n"
                              "Emoji \U0001F44D\U0001F3FD"));
    const qreal baseline = t.layout.layoutOf(0)->lineAt(0).y() + t.layout.layoutOf(0)->lineAt(0).ascent();
    for (int b = 1; b < t.layout.blockCount(); ++b) {
        SCOPED_TRACE(b);
        const QTextLine line = t.layout.layoutOf(b)->lineAt(0);
        EXPECT_NEAR(line.y() + line.ascent(), baseline, 0.01);
    }
}

TEST(TextLayoutCache, PointsAboveAndBelowTheTextAreItsEnds)
{
    LaidText t(QStringLiteral("one\ntwo"));
    EXPECT_EQ(t.layout.positionAt(10, -1), 0);
    EXPECT_EQ(t.layout.positionAt(0, t.layout.rowCount()), t.tb.length());
    EXPECT_EQ(t.layout.positionAt(1e6, 0), 3) << "right of a row: its end";
}

// Rows: a block takes one row until laid out, then its wrapped lines;
// unwrapped, a long line's pieces share one row.
TEST(TextLayoutCache, RowsFollowTheWrap)
{
    LaidText t(longLine() + QStringLiteral("\nshort"));
    ASSERT_GT(t.layout.blockCount(), 2) << "the long line in pieces, and the short one";
    t.layOutAll();
    EXPECT_EQ(t.layout.rowCount(), 2) << "unwrapped: the pieces on their line's row";
    EXPECT_GE(t.layout.maxWidth(), qreal(longLine().size() - 1) * t.layout.advance())
        << "the text is as wide as the pieces stand";

    t.layout.setLineWidth(200);
    EXPECT_EQ(t.layout.rowCount(), t.layout.blockCount()) << "not laid out yet: a row a block";
    t.layOutAll();
    int lines = 0;
    for (int b = 0; b < t.layout.blockCount(); ++b)
        lines += t.layout.layoutOf(b)->lineCount();
    EXPECT_EQ(t.layout.rowCount(), lines);
    EXPECT_GT(lines, t.layout.blockCount());
    EXPECT_EQ(t.layout.maxWidth(), 0);

    t.layout.setLineWidth(0);
    EXPECT_EQ(t.layout.rowCount(), 2) << "unwrapped again";
    EXPECT_EQ(t.layout.layoutOf(0)->lineCount(), 1);
}

// Fault guarded: a block laid out before an edit kept showing the old text,
// or a block after a new line kept the layout of the block before it.
TEST(TextLayoutCache, AnEditForgetsTheLayoutsItTouchedOrMoved)
{
    LaidText t(QStringLiteral("alpha\nbeta\ngamma"));
    t.layOutAll();
    t.tb.replaceFromUser(6, 4, QStringLiteral("BETA"));
    t.layout.reindex(6, 4, 4);
    EXPECT_EQ(t.layout.layoutOf(1)->text(), "BETA") << "same block count";
    t.tb.replaceFromUser(0, 0, QStringLiteral("new\n"));
    const TextBlockIndex::Change c = t.layout.reindex(0, 0, 4);
    EXPECT_EQ(c.added - c.removed, 1);
    const char *expected[] = {"new", "alpha", "BETA", "gamma"};
    ASSERT_EQ(t.layout.blockCount(), 4);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(t.layout.layoutOf(b)->text(), expected[b]) << "block " << b;
}

// Fault guarded: the last line laid out before the text grew kept its old
// layout, so the part that grew onto it never showed; and wrapped, its
// rows stayed those of the shorter line.
TEST(TextLayoutCache, GrowthLaysTheLastLineOutAgain)
{
    LaidText t(QStringLiteral("alpha\nbe"), 200);
    t.layOutAll();
    t.tb.appendText(QStringLiteral("ta ") + QStringLiteral("word ").repeated(40) + QStringLiteral("\ngamma"));
    EXPECT_FALSE(t.layout.extendTo(5)) << "nothing more below what it covers";
    EXPECT_TRUE(t.layout.extendTo(t.tb.length()));
    ASSERT_EQ(t.layout.blockCount(), 3);
    EXPECT_TRUE(t.layout.layoutOf(1)->text().startsWith(QStringLiteral("beta word")));
    EXPECT_EQ(t.layout.index().rows(1), t.layout.layoutOf(1)->lineCount()) << "its rows as laid out now";
    EXPECT_GT(t.layout.index().rows(1), 1);
    EXPECT_EQ(t.layout.layoutOf(2)->text(), "gamma");
    EXPECT_EQ(t.layout.positionAt(0, t.layout.rowCount()), t.tb.length()) << "below the text: its new end";
}

TEST(TextLayoutCache, DosGlyphsAreShownOneForOne)
{
    const QString text = QStringLiteral("\x01\x10 A\tB");
    LaidText t(text, 0, 255);
    EXPECT_TRUE(t.layout.showsDosGlyphs());
    EXPECT_EQ(t.layout.shownBlock(0), QString::fromUtf8("☺► A\tB"));
    EXPECT_EQ(t.layout.layoutOf(0)->text(), t.layout.shownBlock(0));
    EXPECT_EQ(t.layout.unshown(t.layout.shownBlock(0)), text);
    LaidText windows(text);
    EXPECT_EQ(windows.layout.shownBlock(0), text) << "the Windows set shows the text as it is";
}

// The preedit shows in the block that holds its position, nowhere else.
TEST(TextLayoutCache, PreeditShowsInItsBlockOnly)
{
    LaidText t(QStringLiteral("one\ntwo"));
    t.layout.setPreedit({5, QStringLiteral("ka"), {}});
    EXPECT_EQ(t.layout.layoutOf(1)->preeditAreaText(), "ka");
    EXPECT_EQ(t.layout.layoutOf(1)->preeditAreaPosition(), 1);
    EXPECT_EQ(t.layout.layoutOf(0)->preeditAreaText(), "");
    t.layout.setPreedit({});
    t.layout.forget(1, 1);
    EXPECT_EQ(t.layout.layoutOf(1)->preeditAreaText(), "") << "gone once the block is laid out again";
}

} // namespace
} // namespace glimmet::qt::test
