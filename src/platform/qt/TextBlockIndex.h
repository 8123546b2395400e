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
// Units: positions and lengths are UTF-16 code units of the text; rows are
// rows of the view. Every block has a count of rows; a block not yet laid
// out has its base count: one, or none for a continuation when the index is
// unwrapped (the pieces of an unwrapped line stand side by side on its first
// piece's row). Wrapped, every block starts rows of its own.
//
// The index reads the text through the TextBox it is given, which must
// outlive it; it keeps no copy of the text. It needs Qt Core only.
#pragma once

#include "app/TextBox.h"

#include <QStringView>

#include <vector>

namespace glimmet::qt {

class TextBlockIndex {
public:
    // Lines longer than this are kept as pieces of about kPiece code units.
    static constexpr int kLongLine = 8192;
    static constexpr int kPiece = 4096;

    // What reindex changed: the `removed` blocks from `first` on were
    // replaced by `added` ones (equal counts: the starts after them stayed
    // at the same block numbers).
    struct Change {
        int first = 0;
        int removed = 0;
        int added = 0;
    };

    // An index of one empty block, unwrapped; rebuild() takes the text.
    explicit TextBlockIndex(const TextBox &text) : text_(text) {}

    // Splits the whole text anew (one pass; closes the text's edit gap) and
    // gives every block its base rows, keeping the wrapped mode.
    void rebuild();
    // Mends the index after the text changed at `pos`: the `removed` code
    // units that stood there became `added` ones. The text must already
    // hold the change, and the index must have matched the text before it.
    // Only the blocks the edit touched are split anew (from the start of
    // the block holding pos to the end of the one holding pos + removed;
    // from the piece before, when the edit emptied a piece up to its
    // line's end, so that no empty piece stays); they get their base rows. The blocks before them keep their rows, the
    // blocks after them keep theirs and move by added - removed code units.
    // The lines are then those rebuild() would find; a long line's pieces
    // may end elsewhere, as only the touched ones are cut anew.
    Change reindex(qsizetype pos, qsizetype removed, qsizetype added);

    int blockCount() const { return int(starts_.size()); }
    qsizetype blockStart(int b) const { return starts_[size_t(b)]; }
    // The end of block b's text, before its line feed.
    qsizetype blockEnd(int b) const;
    // Where block b + 1 starts (the text's length for the last block).
    qsizetype blockLimit(int b) const;
    // Whether block b is a piece after its line's first.
    bool isContinuation(int b) const;
    // The first block of the line that holds block b.
    int lineHead(int b) const;
    // The block that holds position pos (a line feed belongs to the block
    // it ends; positions past the end give the last block).
    int blockAt(qsizetype pos) const;

    // Every block back to its base rows; `wrapped` decides the base of a
    // continuation (see above) from now on, also for blocks reindex adds.
    void resetRows(bool wrapped);
    bool wrapped() const { return wrapped_; }
    int baseRows(int b) const;
    int rows(int b) const { return rows_[size_t(b)]; }
    // Block b takes `rows` rows (0 or more), as its layout found.
    void setRows(int b, int rows);
    // The rows of blocks 0 to b - 1 (b may be blockCount(): all rows).
    int rowsBefore(int b) const;
    // The block that holds row `row` (the last block past the end): the
    // block b with rowsBefore(b) <= row < rowsBefore(b + 1), the last of
    // them when blocks of no rows come first.
    int blockAtRow(int row) const;

private:
    void splitInto(QStringView s, qsizetype base, bool toEnd, std::vector<int> &out);
    void rebuildTree();

    const TextBox &text_;
    std::vector<int> starts_{0};
    std::vector<int> rows_{1};
    std::vector<int> tree_{0, 1}; // a Fenwick tree of rows_: node i sums (i & -i) blocks
    bool hasPieces_ = false; // some line was ever kept in pieces
    bool wrapped_ = false;
};

} // namespace glimmet::qt
