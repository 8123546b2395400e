// The text view's block index: how a text is cut into blocks, and that an
// index mended edit by edit describes the text as well as one built anew,
// with its row sums in step.
#include "platform/qt/TextBlockIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace glimmet::qt {
namespace {

constexpr int kLong = TextBlockIndex::kLongLine;
constexpr int kPiece = TextBlockIndex::kPiece;

std::vector<qsizetype> startsOf(const TextBlockIndex &index)
{
    std::vector<qsizetype> starts;
    for (int b = 0; b < index.blockCount(); ++b)
        starts.push_back(index.blockStart(b));
    return starts;
}

// The starts of the blocks that begin a line.
std::vector<qsizetype> lineStartsOf(const TextBlockIndex &index)
{
    std::vector<qsizetype> starts;
    for (int b = 0; b < index.blockCount(); ++b) {
        if (!index.isContinuation(b))
            starts.push_back(index.blockStart(b));
    }
    return starts;
}

std::vector<qsizetype> indexOf(const QString &text)
{
    TextBox tb;
    tb.setText(text);
    TextBlockIndex index(tb);
    index.rebuild();
    return startsOf(index);
}

struct SplitCase {
    const char *what;
    QString text;
    std::vector<qsizetype> starts;
};

TEST(TextBlockIndex, CutsATextIntoLinesAndLongLinesIntoPieces)
{
    const QString x(kPiece - 1, QLatin1Char('x'));
    const QString pair = QString::fromUtf8("\U0001F600");
    const QString marked = QString::fromUtf8("e\u0301");
    const SplitCase cases[] = {
        {"an empty text is one empty block", QString(), {0}},
        {"a line feed at the end starts an empty last line", QStringLiteral("ab\n"), {0, 3}},
        {"lines", QStringLiteral("ab\ncd\n\nef"), {0, 3, 6, 7}},
        {"a line of kLongLine units stays whole", QString(kLong, QLatin1Char('x')), {0}},
        {"one unit more is cut at kPiece", QString(kLong + 1, QLatin1Char('x')), {0, kPiece}},
        {"after a blank in the piece's last stretch",
         QString(kPiece - 100, QLatin1Char('x')) + QLatin1Char(' ') + QString(kLong, QLatin1Char('x')),
         {0, kPiece - 99}},
        // A piece must never split a surrogate pair or part a mark from its letter.
        {"not inside a surrogate pair", x + pair + QString(kPiece, QLatin1Char('x')), {0, kPiece - 1}},
        {"not before a combining mark", x + marked + QString(kPiece, QLatin1Char('x')), {0, kPiece - 1}},
        {"not between a blank and the mark set on it",
         QString(kPiece - 100, QLatin1Char('x')) + QStringLiteral(" \u0301") + QString(kLong, QLatin1Char('x')),
         {0, kPiece}},
        {"each long line on its own",
         QString(kLong + 1, QLatin1Char('x')) + QLatin1Char('\n') + QString(kLong + 1, QLatin1Char('y')),
         {0, kPiece, kLong + 2, kLong + 2 + kPiece}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(indexOf(c.text), c.starts) << c.what;
}

// The piece rule holds for every block: none longer than kLongLine, no
// piece after a line's first that starts inside a character.
void expectBlocksWellCut(const TextBlockIndex &index, const QString &text)
{
    for (int b = 0; b < index.blockCount(); ++b) {
        const qsizetype s = index.blockStart(b);
        ASSERT_LE(index.blockEnd(b) - s, kLong) << "block " << b;
        ASSERT_EQ(index.blockLimit(b), b + 1 < index.blockCount() ? index.blockStart(b + 1) : text.size());
        ASSERT_FALSE(text.mid(s, index.blockEnd(b) - s).contains(QLatin1Char('\n'))) << "block " << b;
        if (index.isContinuation(b)) {
            ASSERT_GT(index.blockEnd(b), s) << "piece " << b << " is empty: an empty row";
        }
        if (index.isContinuation(b) && s < text.size()) {
            ASSERT_FALSE(text.at(s).isLowSurrogate()) << "piece " << b << " splits a surrogate pair";
            ASSERT_FALSE(text.at(s).isMark()) << "piece " << b << " parts a mark from its letter";
        }
    }
}

// The row sums agree with the rows one by one: rowsBefore adds them up,
// blockAtRow finds the block whose rows hold a row.
void expectRowsInStep(const TextBlockIndex &index)
{
    int sum = 0;
    for (int b = 0; b < index.blockCount(); ++b) {
        ASSERT_EQ(index.rowsBefore(b), sum) << "block " << b;
        for (int r = sum; r < sum + index.rows(b); ++r)
            ASSERT_EQ(index.blockAtRow(r), b) << "row " << r;
        sum += index.rows(b);
    }
    ASSERT_EQ(index.rowsBefore(index.blockCount()), sum);
    ASSERT_EQ(index.blockAtRow(sum), index.blockCount() - 1) << "past the end: the last block";
}

// Random edits of a text through the model, the index mended after each.
class Edits {
public:
    Edits(const QString &text, bool wrapped, unsigned seed) : want_(text), index_(tb_), rng_(seed)
    {
        tb_.setText(text);
        index_.resetRows(wrapped);
        index_.rebuild();
    }

    // A position that does not split a character.
    qsizetype boundaryAt(qsizetype pos) const
    {
        while (pos > 0 && pos < want_.size() && (want_.at(pos).isLowSurrogate() || want_.at(pos).isMark()))
            --pos;
        return pos;
    }

    QString randomText(bool longLine)
    {
        static const QString units[] = {QStringLiteral("x"), QString::fromUtf8("\U0001F600"),
                                        QString::fromUtf8("e\u0301"), QStringLiteral(" "),
                                        QStringLiteral("\n")};
        // A long line has no blanks, so that its pieces end wherever kPiece
        // falls: on a letter, a surrogate pair or a combining mark.
        const int n = longLine ? kLong + int(rng_() % 12000) : int(rng_() % 8);
        QString s;
        while (s.size() < n)
            s += units[rng_() % (longLine ? 3 : 5)];
        return s;
    }

    // Lays out some blocks: each takes the rows its layout found.
    void layOutSome()
    {
        for (int i = 0; i < 5; ++i)
            index_.setRows(int(rng_() % unsigned(index_.blockCount())), int(rng_() % 4));
    }

    // One edit; checks that the blocks it did not touch kept their rows.
    void edit(bool longLines)
    {
        const qsizetype n = want_.size();
        // Now and then at a block's start or up to a block's end.
        const int some = int(rng_() % unsigned(index_.blockCount()));
        const qsizetype pos = rng_() % 4 == 0 ? index_.blockStart(some) : boundaryAt(qsizetype(rng_() % (n + 1)));
        qsizetype to = boundaryAt(std::min(n, pos + qsizetype(rng_() % 4 == 0 ? rng_() % 20000 : rng_() % 6)));
        if (rng_() % 4 == 0)
            to = std::max(pos, index_.blockLimit(index_.blockAt(to)));
        const qsizetype removed = to - pos;
        const QString inserted = rng_() % 2 ? randomText(longLines && rng_() % 3 == 0) : QString();
        const int b0 = index_.blockAt(pos);
        const int b1 = index_.blockAt(pos + removed);
        const int before = index_.blockCount();
        std::vector<int> rows;
        for (int b = 0; b < before; ++b)
            rows.push_back(index_.rows(b));

        tb_.replaceFromUser(pos, removed, inserted);
        want_.replace(pos, removed, inserted);
        const TextBlockIndex::Change c = index_.reindex(pos, removed, inserted.size());

        // An emptied piece is split anew with the piece before it.
        ASSERT_TRUE(c.first == b0 || c.first == b0 - 1) << c.first << " for " << b0;
        ASSERT_EQ(c.removed, b1 - c.first + 1);
        ASSERT_EQ(index_.blockCount(), before - c.removed + c.added);
        for (int b = 0; b < c.first; ++b)
            ASSERT_EQ(index_.rows(b), rows[size_t(b)]) << "a block before the edit keeps its rows";
        for (int b = c.first; b < c.first + c.added; ++b)
            ASSERT_EQ(index_.rows(b), index_.baseRows(b)) << "a block split anew";
        for (int b = b1 + 1; b < before; ++b)
            ASSERT_EQ(index_.rows(b - c.removed + c.added), rows[size_t(b)]) << "a block after the edit";
    }

    const QString &text() const { return want_; }
    const TextBox &box() const { return tb_; }
    const TextBlockIndex &index() const { return index_; }

private:
    QString want_;
    TextBox tb_;
    TextBlockIndex index_;
    std::mt19937 rng_;
};

TEST(TextBlockIndex, EditsOfShortLinesGiveTheIndexOfTheTextAnew)
{
    for (const bool wrapped : {false, true}) {
        Edits edits(QStringLiteral("first\nsecond \U0001F600 line\n\nthird"), wrapped, 11);
        for (int step = 0; step < 400; ++step) {
            edits.layOutSome();
            ASSERT_NO_FATAL_FAILURE(edits.edit(false)) << "step " << step;
            ASSERT_EQ(startsOf(edits.index()), indexOf(edits.text())) << "step " << step;
            ASSERT_NO_FATAL_FAILURE(expectRowsInStep(edits.index())) << "step " << step;
        }
        ASSERT_EQ(edits.box().text(), edits.text());
    }
}

// With long lines a mended index may cut them elsewhere than a new one
// would (only the touched pieces are cut anew), but it has the same lines
// and every piece is cut by the same rule.
TEST(TextBlockIndex, EditsOfLongLinesKeepTheLinesAndThePieceRule)
{
    for (const bool wrapped : {false, true}) {
        Edits edits(QString(3 * kLong, QLatin1Char('x')) + QStringLiteral("\nshort\n"), wrapped, 5);
        for (int step = 0; step < 300; ++step) {
            edits.layOutSome();
            ASSERT_NO_FATAL_FAILURE(edits.edit(true)) << "step " << step;
            TextBox fresh;
            fresh.setText(edits.text());
            TextBlockIndex anew(fresh);
            anew.rebuild();
            ASSERT_EQ(lineStartsOf(edits.index()), lineStartsOf(anew)) << "step " << step;
            ASSERT_NO_FATAL_FAILURE(expectBlocksWellCut(edits.index(), edits.text())) << "step " << step;
            ASSERT_NO_FATAL_FAILURE(expectRowsInStep(edits.index())) << "step " << step;
        }
    }
}

// Fault guarded: deleting a long line's last piece up to the line's end
// left an empty piece behind, shown as an extra empty row when wrapped.
TEST(TextBlockIndex, DeletingALinesLastPieceLeavesNoEmptyPiece)
{
    for (const QString &after : {QStringLiteral("\nend"), QString()}) {
        TextBox tb;
        tb.setText(QString(2 * kLong, QLatin1Char('x')) + after);
        TextBlockIndex index(tb);
        index.rebuild();
        index.resetRows(true);
        const qsizetype from = index.blockStart(2);
        const qsizetype removed = 2 * kLong - from;
        tb.replaceFromUser(from, removed, QString());
        index.reindex(from, removed, 0);
        // The pieces before it stay as they were cut.
        const std::vector<qsizetype> kept = after.isEmpty() ? std::vector<qsizetype>{0, kPiece}
                                                            : std::vector<qsizetype>{0, kPiece, 2 * kPiece + 1};
        EXPECT_EQ(startsOf(index), kept);
        EXPECT_EQ(index.rowsBefore(index.blockCount()), index.blockCount());
    }
}

TEST(TextBlockIndex, UnwrappedPiecesShareTheirLinesRow)
{
    TextBox tb;
    tb.setText(QString(2 * kLong, QLatin1Char('x')) + QStringLiteral("\nend"));
    TextBlockIndex index(tb);
    index.rebuild();
    ASSERT_EQ(startsOf(index), (std::vector<qsizetype>{0, kPiece, 2 * kPiece, 2 * kLong + 1}));
    EXPECT_EQ(index.lineHead(2), 0);
    EXPECT_EQ(index.blockAt(2 * kLong), 2) << "a line feed belongs to the block it ends";
    EXPECT_EQ(index.rowsBefore(4), 2);
    EXPECT_EQ(index.blockAtRow(0), 0);
    EXPECT_EQ(index.blockAtRow(1), 3);
    index.resetRows(true);
    EXPECT_EQ(index.rowsBefore(4), 4) << "wrapped, each piece starts a row";
}

} // namespace
} // namespace glimmet::qt
