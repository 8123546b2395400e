// The text view's block index: how a text is cut into blocks, and that an
// index mended edit by edit describes the text as well as one built anew,
// with its row sums in step.
#include "platform/qt/TextBlockIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <tuple>

namespace glimmet::qt {
namespace {

constexpr int kLong = TextBlockIndex::kLongLine;
constexpr int kPiece = TextBlockIndex::kPiece;

std::vector<qsizetype> startsOf(const TextBlockIndex &index)
{
    std::vector<qsizetype> starts;
    for (qsizetype b = 0; b < index.blockCount(); ++b)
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
    qint64 sum = 0;
    for (qsizetype b = 0; b < index.blockCount(); ++b) {
        ASSERT_EQ(index.rowsBefore(b), sum) << "block " << b;
        for (qint64 r = sum; r < sum + index.rows(b); ++r)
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
            index_.setRows(qsizetype(rng_() % quint64(index_.blockCount())), int(rng_() % 4));
    }

    // One edit; checks that the blocks it did not touch kept their rows.
    void edit(bool longLines)
    {
        const qsizetype n = want_.size();
        // Now and then at a block's start or up to a block's end.
        const qsizetype some = qsizetype(rng_() % quint64(index_.blockCount()));
        const qsizetype pos = rng_() % 4 == 0 ? index_.blockStart(some) : boundaryAt(qsizetype(rng_() % (n + 1)));
        qsizetype to = boundaryAt(std::min(n, pos + qsizetype(rng_() % 4 == 0 ? rng_() % 20000 : rng_() % 6)));
        if (rng_() % 4 == 0)
            to = std::max(pos, index_.blockLimit(index_.blockAt(to)));
        const qsizetype removed = to - pos;
        const QString inserted = rng_() % 2 ? randomText(longLines && rng_() % 3 == 0) : QString();
        const qsizetype b0 = index_.blockAt(pos);
        const qsizetype b1 = index_.blockAt(pos + removed);
        const qsizetype before = index_.blockCount();
        std::vector<qint64> rows;
        for (qsizetype b = 0; b < before; ++b)
            rows.push_back(index_.rows(b));

        tb_.replaceFromUser(pos, removed, inserted);
        want_.replace(pos, removed, inserted);
        const TextBlockIndex::Change c = index_.reindex(pos, removed, inserted.size());

        // An emptied piece is split anew with the piece before it.
        ASSERT_TRUE(c.first == b0 || c.first == b0 - 1) << c.first << " for " << b0;
        ASSERT_EQ(c.removed, b1 - c.first + 1);
        ASSERT_EQ(index_.blockCount(), before - c.removed + c.added);
        for (qsizetype b = 0; b < c.first; ++b)
            ASSERT_EQ(index_.rows(b), rows[size_t(b)]) << "a block before the edit keeps its rows";
        for (qsizetype b = c.first; b < c.first + c.added; ++b)
            ASSERT_EQ(index_.rows(b), index_.baseRows(b)) << "a block split anew";
        for (qsizetype b = b1 + 1; b < before; ++b)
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


// --- The compact index against a plain one ---

// The index as plainly as it can be kept: a start, a continuation flag and
// a count of rows per block, sums taken block by block. Its starts come
// from splitting the covered text (short lines only: one block a line);
// its rows follow the compact index's changes as the view's do.
struct PlainIndex {
    std::vector<qint64> starts{0};
    std::vector<qint64> rows{1};

    // The blocks of `text` (a line feed at its end starts an empty block).
    static std::vector<qint64> split(const QString &text)
    {
        std::vector<qint64> s{0};
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\n'))
                s.push_back(i + 1);
        }
        return s;
    }
    qsizetype blockAt(qint64 pos) const
    {
        return std::max<qsizetype>(0, std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1);
    }
    // The sums of rows before each block and after the last.
    std::vector<qint64> sums() const
    {
        std::vector<qint64> s{0};
        std::partial_sum(rows.begin(), rows.end(), std::back_inserter(s));
        return s;
    }
    // The last block whose rows before it are at most `row`.
    static qsizetype blockAtRow(const std::vector<qint64> &sums, qint64 row)
    {
        const auto it = std::upper_bound(sums.begin(), sums.end() - 1, row);
        return std::max<qsizetype>(0, it - sums.begin() - 1);
    }
};

// Every answer of the compact index is the plain one's: starts, rows and
// their sums, the block at positions (each start, the unit before it, and
// others) and at rows (each block's first and last, and others).
void expectSameAnswers(const TextBlockIndex &index, const PlainIndex &plain, std::mt19937 &rng)
{
    const qsizetype n = qsizetype(plain.starts.size());
    ASSERT_EQ(index.blockCount(), n);
    const std::vector<qint64> sums = plain.sums();
    qint64 sum = 0;
    for (qsizetype b = 0; b < n; ++b) {
        const qint64 s = plain.starts[size_t(b)];
        ASSERT_EQ(index.blockStart(b), s) << "block " << b;
        ASSERT_FALSE(index.isContinuation(b)) << "block " << b;
        ASSERT_EQ(index.rows(b), plain.rows[size_t(b)]) << "block " << b;
        ASSERT_EQ(index.rowsBefore(b), sum) << "block " << b;
        ASSERT_EQ(index.blockAt(s), b) << "at " << s;
        ASSERT_EQ(index.blockAt(s - 1), plain.blockAt(s - 1)) << "at " << s - 1;
        ASSERT_EQ(index.blockAtRow(sum), PlainIndex::blockAtRow(sums, sum)) << "row " << sum;
        const qint64 lastRow = sum + plain.rows[size_t(b)] - 1;
        ASSERT_EQ(index.blockAtRow(lastRow), PlainIndex::blockAtRow(sums, lastRow)) << "row " << lastRow;
        sum += plain.rows[size_t(b)];
    }
    ASSERT_EQ(index.rowsBefore(n), sum);
    const qint64 covered = index.coveredLength();
    for (int i = 0; i < 200; ++i) {
        const qint64 pos = qint64(rng() % quint64(covered + 3)) - 1;
        ASSERT_EQ(index.blockAt(pos), plain.blockAt(pos)) << "at " << pos;
        const qint64 row = qint64(rng() % quint64(sum + 3)) - 1;
        ASSERT_EQ(index.blockAtRow(row), PlainIndex::blockAtRow(sums, row)) << "row " << row;
    }
}

QString randomLines(std::mt19937 &rng, int lines)
{
    QString s;
    for (int i = 0; i < lines; ++i) {
        s += QString(int(rng() % 90), QChar(u'a' + char16_t(rng() % 26)));
        if (rng() % 8 != 0)
            s += QLatin1Char('\n');
    }
    return s;
}

// Rows as layouts give them, some of them past what a byte holds.
qint64 randomRows(std::mt19937 &rng)
{
    switch (rng() % 6) {
    case 0: return 0;
    case 1: return 510 + qint64(rng() % 3);
    case 2: return 254;
    case 3: return 100000 + qint64(rng() % 5);
    default: return 1 + qint64(rng() % 5);
    }
}

// Edits anywhere, rows set, growth at the end in one go or in steps, over
// texts of many groups of blocks.
TEST(TextBlockIndex, AnswersAsAPlainIndexDoesThroughEditsAndGrowth)
{
    for (const bool wrapped : {false, true}) {
        std::mt19937 rng(wrapped ? 7 : 3);
        TextBox tb;
        tb.setText(randomLines(rng, 2500));
        TextBlockIndex index(tb);
        index.resetRows(wrapped);
        index.rebuild();
        PlainIndex plain;
        plain.starts = PlainIndex::split(tb.textMid(0, tb.length()));
        plain.rows.assign(plain.starts.size(), 1);
        ASSERT_NO_FATAL_FAILURE(expectSameAnswers(index, plain, rng));
        for (int step = 0; step < 150; ++step) {
            for (int i = 0; i < 20; ++i) {
                const qsizetype b = qsizetype(rng() % plain.starts.size());
                const qint64 r = randomRows(rng);
                index.setRows(b, r);
                plain.rows[size_t(b)] = r;
            }
            const unsigned what = unsigned(rng() % 10);
            if (what < 7) {
                // An edit: a few units, or lines and more.
                const qint64 len = tb.length();
                const qint64 pos = qint64(rng() % quint64(len + 1));
                const qint64 removed = std::min<qint64>(len - pos, qint64(rng() % (what == 0 ? 20000 : 8)));
                const QString inserted = randomLines(rng, int(rng() % (what == 1 ? 300 : 3)));
                tb.replaceFromUser(pos, removed, inserted);
                const TextBlockIndex::Change c = index.reindex(pos, removed, inserted.size());
                plain.rows.erase(plain.rows.begin() + c.first, plain.rows.begin() + c.first + c.removed);
                plain.rows.insert(plain.rows.begin() + c.first, size_t(c.added), 1);
            } else {
                // Growth: split at once, or covered in steps of any size.
                const qint64 old = tb.length();
                tb.appendText(randomLines(rng, int(rng() % 400)));
                plain.rows.pop_back(); // the last block continues
                if (what == 7) {
                    index.extend(old);
                } else {
                    while (!index.extendTo(index.coveredLength() + qint64(rng() % 12000))) {
                        plain.starts = PlainIndex::split(tb.textMid(0, index.coveredLength()));
                        plain.rows.resize(plain.starts.size(), 1);
                        ASSERT_NO_FATAL_FAILURE(expectSameAnswers(index, plain, rng)) << "step " << step;
                        plain.rows.pop_back();
                    }
                }
                plain.rows.resize(plain.starts.size() + 1, 1);
            }
            plain.starts = PlainIndex::split(tb.textMid(0, tb.length()));
            plain.rows.resize(plain.starts.size(), 1);
            ASSERT_NO_FATAL_FAILURE(expectSameAnswers(index, plain, rng)) << "step " << step;
        }
    }
}

// Full groups of the longest blocks (lines of kLongLine units): their
// offsets reach as far as a group's can, next to the rows kept beside them
// in the same words, small and large.
TEST(TextBlockIndex, GroupsOfTheLongestBlocksKeepTheirStarts)
{
    std::mt19937 rng(9);
    TextBox tb;
    tb.setText((QString(kLong, QLatin1Char('x')) + QLatin1Char('\n')).repeated(3 * TextBlockIndex::kGroup));
    for (const bool wrapped : {false, true}) {
        TextBlockIndex index(tb);
        index.resetRows(wrapped);
        index.rebuild();
        PlainIndex plain;
        plain.starts = PlainIndex::split(tb.textMid(0, tb.length()));
        plain.rows.assign(plain.starts.size(), 1);
        for (size_t b = 0; b < plain.rows.size(); b += 3) {
            plain.rows[b] = randomRows(rng);
            index.setRows(qsizetype(b), plain.rows[b]);
        }
        ASSERT_NO_FATAL_FAILURE(expectSameAnswers(index, plain, rng));
    }
}

// --- Growth ---

// The blocks of an index as a comparable list: start, piece or not, rows.
std::vector<std::tuple<qint64, bool, qint64>> blocksOf(const TextBlockIndex &index)
{
    std::vector<std::tuple<qint64, bool, qint64>> blocks;
    for (qsizetype b = 0; b < index.blockCount(); ++b)
        blocks.emplace_back(index.blockStart(b), index.isContinuation(b), index.rows(b));
    return blocks;
}

// An index extended over what was appended, against one built anew.
void expectExtendedAsBuilt(const QString &first, const QString &more, bool wrapped)
{
    TextBox tb;
    tb.setText(first);
    TextBlockIndex index(tb);
    index.resetRows(wrapped);
    index.rebuild();
    tb.appendText(more);
    index.extend(first.size());
    TextBox whole;
    whole.setText(first + more);
    TextBlockIndex built(whole);
    built.resetRows(wrapped);
    built.rebuild();
    EXPECT_EQ(blocksOf(index), blocksOf(built));
    EXPECT_EQ(index.coveredLength(), first.size() + more.size());
    EXPECT_EQ(index.rowsBefore(index.blockCount()), built.rowsBefore(built.blockCount()));
}

struct GrowthCase {
    const char *what;
    QString first;
    QString more;
};

TEST(TextBlockIndex, ExtendingOverAppendedTextGivesTheIndexBuiltAnew)
{
    const QString x(kLong - 100, QLatin1Char('x'));
    const GrowthCase cases[] = {
        {"a growth of nothing", QStringLiteral("ab\ncd"), QString()},
        {"an empty text grows", QString(), QStringLiteral("ab\ncd")},
        {"the last line continues", QStringLiteral("ab\ncd"), QStringLiteral("ef\ngh")},
        {"after a line feed at the end", QStringLiteral("ab\n"), QStringLiteral("cd")},
        {"a line feed arrives at the end", QStringLiteral("ab"), QStringLiteral("\n")},
        {"a line grows past kLongLine without a line end", x, QString(300, QLatin1Char('y'))},
        {"a long line's last piece continues", QString(kLong + 1, QLatin1Char('x')), QString(3 * kLong, QLatin1Char('y'))},
        {"a growth that starts with a combining mark", x + QLatin1Char('e'),
         QString::fromUtf8("\u0301") + QString(kLong, QLatin1Char('y'))},
        {"a growth that ends a line then adds long ones", QStringLiteral("ab"),
         QStringLiteral("c\n") + QString(2 * kLong + 5, QLatin1Char('z')) + QStringLiteral("\n\n")},
    };
    for (const GrowthCase &c : cases) {
        for (const bool wrapped : {false, true})
            expectExtendedAsBuilt(c.first, c.more, wrapped);
        if (HasFailure()) {
            ADD_FAILURE() << c.what;
            return;
        }
    }
}

// A text that arrives in random steps (lines cut anywhere, long lines,
// surrogate pairs, marks), its index extended now and then by a random
// amount: always the index of its covered part built anew, and at the end
// the index of the whole text; the rows of the blocks before the last stay.
TEST(TextBlockIndex, ExtendingInRandomStepsGivesTheIndexBuiltAnew)
{
    static const QString units[] = {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("\n"),
                                    QString::fromUtf8("\U0001F600"), QString::fromUtf8("e\u0301")};
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        TextBox tb;
        TextBlockIndex index(tb);
        index.resetRows(seed == 2);
        index.rebuild();
        for (int step = 0; step < 120; ++step) {
            QString more;
            const bool longLine = rng() % 4 == 0;
            const int n = longLine ? kLong + int(rng() % 20000) : int(rng() % 200);
            while (more.size() < n)
                more += units[rng() % (longLine ? 1 : 5)];
            if (rng() % 10 == 0)
                more.clear(); // a growth of nothing
            tb.appendText(more);
            if (rng() % 3 == 0)
                continue; // not indexed yet: the next extension takes it too
            const qsizetype last = index.blockCount() - 1;
            const auto kept = blocksOf(index);
            if (index.blockCount() > 1)
                index.setRows(index.blockCount() - 2, 7); // a block laid out
            index.extendTo(index.coveredLength() + qint64(rng() % 40000));
            const QString covered = tb.textMid(0, index.coveredLength());
            TextBox prefix;
            prefix.setText(covered);
            TextBlockIndex built(prefix);
            built.resetRows(index.wrapped());
            built.rebuild();
            ASSERT_EQ(startsOf(index), startsOf(built)) << "seed " << seed << " step " << step;
            ASSERT_EQ(lineStartsOf(index), lineStartsOf(built)) << "seed " << seed << " step " << step;
            for (qsizetype b = 0; b + 1 < last; ++b)
                ASSERT_EQ(index.rows(b), std::get<2>(kept[size_t(b)])) << "block " << b;
            ASSERT_NO_FATAL_FAILURE(expectRowsInStep(index));
        }
        index.extend(index.coveredLength());
        TextBox whole;
        whole.setText(tb.textMid(0, tb.length()));
        TextBlockIndex built(whole);
        built.rebuild();
        EXPECT_EQ(startsOf(index), startsOf(built)) << "seed " << seed;
        EXPECT_TRUE(index.complete());
    }
}

// A fresh text's index may cover its start only: its blocks are those of
// the start as a text of its own, and what the rest holds is not read.
TEST(TextBlockIndex, ABuildOfTheFirstUnitsCoversTheStartOnly)
{
    TextBox tb;
    tb.setText(QStringLiteral("ab\ncd\nef\n").repeated(1000));
    TextBlockIndex index(tb);
    index.rebuildFirst(7);
    EXPECT_EQ(index.coveredLength(), 7);
    EXPECT_FALSE(index.complete());
    EXPECT_EQ(startsOf(index), (std::vector<qsizetype>{0, 3, 6}));
    EXPECT_EQ(index.blockLimit(2), 7) << "the last block runs to the covered end";
    EXPECT_EQ(index.blockAt(5000), 2) << "past the covered end: the last block";
    EXPECT_TRUE(index.extendTo(tb.length()));
    EXPECT_EQ(index.blockCount(), 3001);
}

} // namespace
} // namespace glimmet::qt
