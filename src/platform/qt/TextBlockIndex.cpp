#include "platform/qt/TextBlockIndex.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace glimmet::qt {

namespace {

// Where a long line's piece that starts at `from` ends: after a blank in
// the last stretch before from + kPiece when there is one, else at a
// character boundary there, never inside a surrogate pair or before a
// combining mark.
qsizetype pieceEnd(QStringView s, qsizetype from, qsizetype lineEnd)
{
    qsizetype cut = std::min(from + TextBlockIndex::kPiece, lineEnd);
    if (cut >= lineEnd)
        return lineEnd;
    for (qsizetype i = cut; i > cut - 512 && i > from + 1; --i) {
        // Not between a blank and a combining mark set on it.
        if (s[i - 1] == QLatin1Char(' ') && !s[i].isMark())
            return i;
    }
    while (cut > from + 1 && (s[cut].isLowSurrogate() || s[cut].isMark()))
        --cut;
    return cut;
}

// The position of the first line feed in s at or after from, or -1: eight
// code units at a time where the processor has SSE2 (every x86-64 has).
qsizetype findLineFeed(QStringView s, qsizetype from)
{
    const char16_t *d = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(10);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, lf));
        if (mask)
            return i + qCountTrailingZeroBits(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (d[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace

void TextBlockIndex::rebuild()
{
    starts_.clear();
    hasPieces_ = false;
    starts_.reserve(size_t(text_.length() / 48 + 1));
    // A text just set has no edit gap: the whole string costs nothing.
    splitInto(text_.text(), 0, true, starts_);
    resetRows(wrapped_);
}

// Pushes the start of every block of `s` (whose first unit is at `base`):
// its first, one after every line feed (after the last one only when
// `toEnd`, the text's end, where a line feed starts an empty last line),
// and the pieces of its long lines.
void TextBlockIndex::splitInto(QStringView s, qsizetype base, bool toEnd, std::vector<int> &out)
{
    const qsizetype n = s.size();
    out.push_back(int(base));
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = findLineFeed(s, from);
        const qsizetype lineEnd = lf < 0 ? n : lf;
        while (lineEnd - from > kLongLine) {
            from = pieceEnd(s, from, lineEnd);
            out.push_back(int(base + from));
            hasPieces_ = true;
        }
        if (lf < 0)
            return;
        from = lf + 1;
        if (from < n || toEnd)
            out.push_back(int(base + from));
        if (from >= n)
            return;
    }
}

qsizetype TextBlockIndex::blockLimit(int b) const
{
    return b + 1 < blockCount() ? blockStart(b + 1) : text_.length();
}

qsizetype TextBlockIndex::blockEnd(int b) const
{
    const qsizetype limit = blockLimit(b);
    return (limit > blockStart(b) && text_.charAt(limit - 1) == QLatin1Char('\n')) ? limit - 1 : limit;
}

bool TextBlockIndex::isContinuation(int b) const
{
    return b > 0 && text_.charAt(blockStart(b) - 1) != QLatin1Char('\n');
}

int TextBlockIndex::lineHead(int b) const
{
    while (isContinuation(b))
        --b;
    return b;
}

int TextBlockIndex::blockAt(qsizetype pos) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return std::max(0, int(it - starts_.begin()) - 1);
}

// Rows before a block is laid out: one, or none for a piece that stands
// beside the one before it on an unwrapped line.
int TextBlockIndex::baseRows(int b) const
{
    return (!wrapped_ && isContinuation(b)) ? 0 : 1;
}

void TextBlockIndex::resetRows(bool wrapped)
{
    wrapped_ = wrapped;
    const int n = blockCount();
    rows_.assign(size_t(n), 1);
    // Every block one row: node i of the tree sums the (i & -i) blocks it covers.
    tree_.resize(size_t(n) + 1);
    tree_[0] = 0;
    for (int i = 1; i <= n; ++i)
        tree_[size_t(i)] = i & -i;
    if (!wrapped_ && hasPieces_) {
        for (int b = 1; b < n; ++b) {
            if (isContinuation(b))
                setRows(b, 0);
        }
    }
}

void TextBlockIndex::setRows(int b, int rows)
{
    const int delta = rows - rows_[size_t(b)];
    if (delta == 0)
        return;
    rows_[size_t(b)] = rows;
    const int n = blockCount();
    for (int i = b + 1; i <= n; i += i & -i)
        tree_[size_t(i)] += delta;
}

int TextBlockIndex::rowsBefore(int b) const
{
    int sum = 0;
    for (int i = b; i > 0; i -= i & -i)
        sum += tree_[size_t(i)];
    return sum;
}

int TextBlockIndex::blockAtRow(int row) const
{
    const int n = blockCount();
    int pos = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && tree_[size_t(pos + step)] <= row) {
            pos += step;
            row -= tree_[size_t(pos)];
        }
    }
    return std::min(pos, n - 1);
}

// Only the blocks the edit touched are split anew; the starts after them
// move by the difference.
TextBlockIndex::Change TextBlockIndex::reindex(qsizetype pos, qsizetype removed, qsizetype added)
{
    int b0 = blockAt(pos);
    const int b1 = blockAt(pos + removed);
    const int n = blockCount();
    const qsizetype delta = added - removed;
    const qsizetype oldLimit = b1 + 1 < n ? blockStart(b1 + 1) : text_.length() - delta;
    qsizetype from = blockStart(b0);
    QString seg = text_.textMid(from, oldLimit + delta - from);
    // A piece the edit emptied (all of it up to its line's end went) would
    // stay behind as an empty row: the piece before it is split anew with it.
    if (b0 > 0 && (seg.isEmpty() || seg.front() == QLatin1Char('\n'))
        && text_.charAt(from - 1) != QLatin1Char('\n')) {
        --b0;
        from = blockStart(b0);
        seg = text_.textMid(from, oldLimit + delta - from);
    }
    std::vector<int> fresh;
    splitInto(seg, from, b1 + 1 >= n, fresh);
    for (size_t i = size_t(b1) + 1; i < starts_.size(); ++i)
        starts_[i] += int(delta);
    const Change change{b0, b1 - b0 + 1, int(fresh.size())};
    if (change.added == change.removed) {
        std::copy(fresh.begin(), fresh.end(), starts_.begin() + b0);
        for (int b = b0; b <= b1; ++b)
            setRows(b, baseRows(b));
        return change;
    }
    starts_.erase(starts_.begin() + b0, starts_.begin() + b1 + 1);
    starts_.insert(starts_.begin() + b0, fresh.begin(), fresh.end());
    // Blocks moved: their rows keep, the new ones start from their base.
    rows_.erase(rows_.begin() + b0, rows_.begin() + b1 + 1);
    rows_.insert(rows_.begin() + b0, size_t(change.added), 1);
    for (int i = 0; i < change.added; ++i)
        rows_[size_t(b0 + i)] = baseRows(b0 + i);
    rebuildTree();
    return change;
}

// The tree anew from rows_, in one pass.
void TextBlockIndex::rebuildTree()
{
    const int m = blockCount();
    tree_.assign(size_t(m) + 1, 0);
    for (int i = 1; i <= m; ++i) {
        tree_[size_t(i)] += rows_[size_t(i - 1)];
        const int j = i + (i & -i);
        if (j <= m)
            tree_[size_t(j)] += tree_[size_t(i)];
    }
}

} // namespace glimmet::qt
