// The text view's index of a TextBox's text: where its blocks start and how
// many rows each takes on screen, with the rows' running sums.
//
// A block is a line without its line feed, or a piece of a line longer than
// kLongLine code units: such a line is cut into pieces of about kPiece code
// units, after a blank in the last stretch of a piece when there is one, and
// never inside a surrogate pair or before a combining mark. A piece after a
// line's first is a continuation. The blocks cover the text from 0 to its
// length in order; a line feed at the very end starts an empty last block,
// and an empty text is one empty block.
//
// Coverage: the index may cover only the text's first coveredLength() code
// units (a text that is still arriving, or one whose index is being built
// in steps). It then describes that part as if the text ended there: its
// last block runs to coveredLength() and may continue when the index is
// extended (extendTo, extend). Extending in any steps gives the index that
// rebuild() gives.
//
// Units: positions and lengths are UTF-16 code units of the text (64-bit:
// a text may be longer than 2^31 units); block numbers and rows are 64-bit
// too. Every block has a count of rows; a block not yet laid out has its
// base count: one, or none for a continuation when the index is unwrapped
// (the pieces of an unwrapped line stand side by side on its first piece's
// row). Wrapped, every block starts rows of its own.
//
// Memory: about four bytes a block, wrapped or not. Blocks are kept in
// groups of at most kGroup (fewer where their text spans more than 4 Mi
// units): a group holds its first block's 64-bit start, and each block one
// 32-bit word: its offset from that start (22 bits), its rows (9 bits; a
// map holds the few counts of 511 rows or more) and whether it is a
// continuation; the running sums are a Fenwick tree over groups.
//
// The index reads the text through the TextBox it is given, which must
// outlive it, a window of a few hundred kilobytes at a time (never the
// whole text as one string); it keeps no copy of the text. It needs Qt
// Core only.
#pragma once

#include "app/TextBox.h"

#include <QStringView>

#include <unordered_map>
#include <vector>

namespace glimmet::qt {

class TextBlockIndex {
public:
    // Lines longer than this are kept as pieces of about kPiece code units.
    static constexpr int kLongLine = 8192;
    static constexpr int kPiece = 4096;
    // Blocks a group holds at most.
    static constexpr int kGroup = 512;

    // What reindex changed: the `removed` blocks from `first` on were
    // replaced by `added` ones (equal counts: the starts after them stayed
    // at the same block numbers).
    struct Change {
        qsizetype first = 0;
        qsizetype removed = 0;
        qsizetype added = 0;
    };

    // An index of one empty block, unwrapped, covering nothing; rebuild()
    // or extendTo() take the text.
    explicit TextBlockIndex(const TextBox &text);

    // Splits the whole text anew (in spans) and gives every block its base
    // rows, keeping the wrapped mode; covers the whole text.
    void rebuild();
    // As rebuild, but covers only the first `units` code units (at least;
    // fewer when the text is shorter): the rest is for extendTo.
    void rebuildFirst(qint64 units);
    // The code units the index covers from 0, at most the text's length.
    qint64 coveredLength() const { return covered_; }
    bool complete() const { return covered_ >= text_.length(); }
    // Covers the text up to min(upTo, its length): only the units after
    // coveredLength() are split, from the start of the last block (which
    // may continue); that block gets its base rows. Returns complete().
    bool extendTo(qint64 upTo);
    // The text grew at its end from `oldLength` units (the index covered no
    // more than that): the index covers all of it.
    void extend(qint64 oldLength);

    // Mends the index after the text changed at `pos`: the `removed` code
    // units that stood there became `added` ones. The text must already
    // hold the change, the index must have matched the text before it, and
    // the change must lie within the covered part (pos + removed at most
    // coveredLength()); the covered length moves by added - removed.
    // Only the blocks the edit touched are split anew (from the start of
    // the block holding pos to the end of the one holding pos + removed;
    // from the piece before, when the edit emptied a piece up to its
    // line's end, so that no empty piece stays); they get their base rows.
    // The blocks before them keep their rows, the blocks after them keep
    // theirs and move by added - removed code units. The lines are then
    // those rebuild() would find; a long line's pieces may end elsewhere,
    // as only the touched ones are cut anew.
    Change reindex(qint64 pos, qint64 removed, qint64 added);

    qsizetype blockCount() const { return qsizetype(offsets_.size()); }
    qint64 blockStart(qsizetype b) const;
    // The end of block b's text, before its line feed.
    qint64 blockEnd(qsizetype b) const;
    // Where block b + 1 starts (coveredLength() for the last block).
    qint64 blockLimit(qsizetype b) const;
    // Whether block b is a piece after its line's first.
    bool isContinuation(qsizetype b) const;
    // The first block of the line that holds block b.
    qsizetype lineHead(qsizetype b) const;
    // The block that holds position pos (a line feed belongs to the block
    // it ends; positions past the covered end give the last block).
    qsizetype blockAt(qint64 pos) const;

    // Every block back to its base rows; `wrapped` decides the base of a
    // continuation (see above) from now on, also for blocks reindex adds.
    void resetRows(bool wrapped);
    bool wrapped() const { return wrapped_; }
    int baseRows(qsizetype b) const;
    qint64 rows(qsizetype b) const;
    // Block b takes `rows` rows (0 or more), as its layout found.
    void setRows(qsizetype b, qint64 rows);
    // The rows of blocks 0 to b - 1 (b may be blockCount(): all rows).
    qint64 rowsBefore(qsizetype b) const;
    // The block that holds row `row` (the last block past the end): the
    // block b with rowsBefore(b) <= row < rowsBefore(b + 1), the last of
    // them when blocks of no rows come first.
    qsizetype blockAtRow(qint64 row) const;

    // The bytes the index holds on the heap (for the benchmark).
    qsizetype memoryBytes() const;

private:
    struct Block {
        qint64 start;
        bool continuation;
        qint64 rows;
    };
    using Sink = std::vector<Block>;

    void splitRange(qint64 from, bool continuation, qint64 to, bool toEnd, Sink &out) const;
    void replaceGroups(qsizetype g0, qsizetype g1, const Sink &blocks, qint64 shift, bool fill);
    qsizetype groupOf(qsizetype b) const;
    qsizetype groupEnd(qsizetype g) const;
    qint64 groupRowsOf(qsizetype first, qsizetype end) const;
    void storeRows(qsizetype b, qint64 rows);
    // The tree of groupRows_ anew; with `from`, only the nodes that cover a
    // group from `from` on (those before it stand as they were).
    void rebuildTree(qsizetype from = 0);
    void addToTree(qsizetype g, qint64 delta);
    qint64 treePrefix(qsizetype g) const;

    const TextBox &text_;
    qint64 covered_ = 0;
    // Per block, a word: the offset from its group's base (22 bits), its
    // rows (9 bits, all ones meaning "in bigRows_") and the continuation
    // flag (the top bit).
    std::vector<quint32> offsets_;
    std::unordered_map<qsizetype, qint64> bigRows_;
    // Per group: its first block's start and number, its rows, and a
    // Fenwick tree of the rows (node i sums (i & -i) groups).
    std::vector<qint64> bases_;
    std::vector<qsizetype> firsts_;
    std::vector<qint64> groupRows_;
    std::vector<qint64> tree_;
    bool wrapped_ = false;
};

} // namespace glimmet::qt
