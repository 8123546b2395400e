#include "platform/qt/TextBlockIndex.h"

#include "platform/TextSpans.h"
#include "platform/qt/WordBounds.h"

#include <algorithm>
#include <utility>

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
    const qsizetype cut = std::min(from + TextBlockIndex::kPiece, lineEnd);
    return cut >= lineEnd ? lineEnd : cutAfterBlank(s, from, cut);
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

// A block's word: its offset from its group's base (22 bits), its rows
// (9 bits) and whether it is a continuation (the top bit).
constexpr quint32 kContinuation = 0x80000000u;
constexpr quint32 kOffsetMask = (1u << 22) - 1;
constexpr int kRowsShift = 22;
constexpr quint32 kRowsMask = 0x1ffu << kRowsShift;
// Rows that mean: the count stands in the map of large counts.
constexpr quint32 kBigRows = 0x1ff;

constexpr quint32 rowsBits(qint64 rows)
{
    return quint32(rows >= qint64(kBigRows) ? kBigRows : quint32(rows)) << kRowsShift;
}
// Code units read from the text at once while splitting (more than kLongLine).
constexpr qint64 kWindow = qint64(1) << 18;
// Code units an extension splits before it stores what it found.
constexpr qint64 kExtendStep = qint64(1) << 20;

// The code units [pos, pos + n) of the text as one string, gathered from
// its spans.
QString readWindow(const TextBox &box, qint64 pos, qint64 n)
{
    QString window;
    window.reserve(qsizetype(n));
    box.readSpans(pos, n, [&window](QStringView span) {
        window.append(span);
        return true;
    });
    return window;
}

// Makes room in a vector at `at`: `oldCount` elements there become
// `newCount` (uninitialised values to overwrite). The capacity grows by a
// quarter at a time, not doubling: the vectors are most of the index.
template<typename T>
void resizeRange(std::vector<T> &v, size_t at, size_t oldCount, size_t newCount)
{
    if (newCount > oldCount) {
        const size_t need = v.size() + (newCount - oldCount);
        if (need > v.capacity())
            v.reserve(std::max(need, v.size() + v.size() / 4));
        v.insert(v.begin() + std::ptrdiff_t(at + oldCount), newCount - oldCount, T());
    } else if (newCount < oldCount) {
        v.erase(v.begin() + std::ptrdiff_t(at + newCount), v.begin() + std::ptrdiff_t(at + oldCount));
    }
}

} // namespace

TextBlockIndex::TextBlockIndex(const TextBox &text) : text_(text)
{
    rebuildFirst(0);
}

// --- Building ---

void TextBlockIndex::rebuild()
{
    rebuildFirst(text_.length());
}

void TextBlockIndex::rebuildFirst(qint64 units)
{
    covered_ = 0;
    offsets_.assign(1, rowsBits(1));
    offsets_.shrink_to_fit();
    bigRows_.clear();
    bases_.assign(1, 0);
    firsts_.assign(1, 0);
    groupRows_.assign(1, 1);
    rebuildTree();
    extendTo(units);
}

void TextBlockIndex::extend(qint64 oldLength)
{
    Q_ASSERT(covered_ <= oldLength);
    (void)oldLength;
    extendTo(text_.length());
}

// The last block is split anew with what follows it, a step at a time, so
// that the blocks found wait in a bounded list.
bool TextBlockIndex::extendTo(qint64 upTo)
{
    const qint64 target = std::min(upTo, text_.length());
    while (covered_ < target) {
        const qint64 stop = std::min(target, covered_ + kExtendStep);
        const qsizetype last = blockCount() - 1;
        const qsizetype g = groupOf(last);
        Sink blocks;
        for (qsizetype b = firsts_[size_t(g)]; b < last; ++b)
            blocks.push_back({blockStart(b), isContinuation(b), rows(b)});
        splitRange(blockStart(last), isContinuation(last), stop, true, blocks);
        covered_ = stop;
        replaceGroups(g, g, blocks, 0, true);
    }
    if (complete()) {
        // The vectors grew a quarter at a time: what is left over goes.
        if (offsets_.capacity() > offsets_.size() + offsets_.size() / 64 + 64)
            offsets_.shrink_to_fit();
    }
    return complete();
}

// Pushes the blocks of the text [from, to) in order: the first at `from`
// (a continuation or not, as told), one after every line feed (after the
// last one only when `toEnd`, the covered end, where a line feed starts an
// empty last line), and the pieces of its long lines. The text is read a
// window at a time; a window's unfinished line is read again with the next,
// from its last block's start (no more than kLongLine back).
void TextBlockIndex::splitRange(qint64 from, bool continuation, qint64 to, bool toEnd, Sink &out) const
{
    const auto base = [this](bool cont) -> qint64 { return (cont && !wrapped_) ? 0 : 1; };
    out.push_back({from, continuation, base(continuation)});
    qint64 blockFrom = from;
    for (;;) {
        const qint64 wanted = std::min(to, blockFrom + kWindow) - blockFrom;
        const QString s = readWindow(text_, blockFrom, wanted);
        const qsizetype n = s.size();
        // A text shorter than told ends the split where it ends.
        const bool last = blockFrom + wanted >= to || n < wanted;
        qsizetype i = 0;
        for (;;) {
            const qsizetype lf = findLineFeed(s, i);
            const qsizetype lineEnd = lf < 0 ? n : lf;
            // A window's end is no line's end, but a cut needs no more
            // than kLongLine units after it: the same cuts as in one pass.
            while (lineEnd - i > kLongLine) {
                i = pieceEnd(s, i, lineEnd);
                out.push_back({blockFrom + i, true, base(true)});
            }
            if (lf < 0)
                break;
            i = lf + 1;
            if (i < n || !last || toEnd)
                out.push_back({blockFrom + i, false, 1});
            if (i >= n)
                break;
        }
        if (last || i == 0)
            return;
        blockFrom += i;
    }
}

// --- Mending ---

// Only the blocks the edit touched are split anew; the starts after them
// move by the difference (a group's base, or the offsets in the edit's group).
TextBlockIndex::Change TextBlockIndex::reindex(qint64 pos, qint64 removed, qint64 added)
{
    const qsizetype n = blockCount();
    qsizetype b0 = blockAt(pos);
    const qsizetype b1 = blockAt(pos + removed);
    const qint64 delta = added - removed;
    const qint64 oldLimit = b1 + 1 < n ? blockStart(b1 + 1) : covered_;
    const qint64 newLimit = oldLimit + delta;
    qint64 from = blockStart(b0);
    // A piece the edit emptied (all of it up to its line's end went) would
    // stay behind as an empty row: the piece before it is split anew with it.
    if (b0 > 0 && isContinuation(b0) && (from >= newLimit || text_.charAt(from) == QLatin1Char('\n'))) {
        --b0;
        from = blockStart(b0);
    }
    covered_ += delta;
    const qsizetype g0 = groupOf(b0);
    const qsizetype g1 = groupOf(b1);
    Sink blocks;
    for (qsizetype b = firsts_[size_t(g0)]; b < b0; ++b)
        blocks.push_back({blockStart(b), isContinuation(b), rows(b)});
    const size_t before = blocks.size();
    splitRange(from, isContinuation(b0), newLimit, b1 + 1 >= n, blocks);
    const qsizetype added_ = qsizetype(blocks.size() - before);
    for (qsizetype b = b1 + 1; b < groupEnd(g1); ++b)
        blocks.push_back({blockStart(b) + delta, isContinuation(b), rows(b)});
    replaceGroups(g0, g1, blocks, delta, false);
    return Change{b0, b1 - b0 + 1, added_};
}

// The blocks of groups g0..g1 become `blocks` (starts and rows as they are
// to be), cut into groups anew: as full as they go (`fill`, for blocks
// added at the end) or evenly. The groups after them move by `shift` code
// units and by the difference in blocks.
void TextBlockIndex::replaceGroups(qsizetype g0, qsizetype g1, const Sink &blocks, qint64 shift, bool fill)
{
    const size_t first = size_t(firsts_[size_t(g0)]);
    const size_t oldCount = size_t(groupEnd(g1)) - first;
    const size_t count = blocks.size();
    const qsizetype countShift = qsizetype(count) - qsizetype(oldCount);

    // The large counts of rows: those of the region go, those after it move.
    if (!bigRows_.empty()) {
        std::unordered_map<qsizetype, qint64> moved;
        for (const auto &[b, r] : bigRows_) {
            if (size_t(b) < first)
                moved.emplace(b, r);
            else if (size_t(b) >= first + oldCount)
                moved.emplace(b + countShift, r);
        }
        bigRows_.swap(moved);
    }
    // The new groups: where each starts, its base and its rows.
    const size_t groups = (count + kGroup - 1) / kGroup;
    const size_t per = fill || groups == 0 ? size_t(kGroup) : (count + groups - 1) / groups;
    std::vector<qint64> newBases;
    std::vector<qsizetype> newFirsts;
    std::vector<qint64> newRows;
    resizeRange(offsets_, first, oldCount, count);
    for (size_t i = 0; i < count; ++i) {
        const Block &k = blocks[i];
        // A new group every `per` blocks, and where an offset would not fit.
        if (newBases.empty() || i - size_t(newFirsts.back() - qsizetype(first)) >= per
            || k.start - newBases.back() > qint64(kOffsetMask)) {
            newBases.push_back(k.start);
            newFirsts.push_back(qsizetype(first + i));
            newRows.push_back(0);
        }
        offsets_[first + i] =
            quint32(k.start - newBases.back()) | rowsBits(k.rows) | (k.continuation ? kContinuation : 0);
        if (k.rows >= qint64(kBigRows))
            bigRows_[qsizetype(first + i)] = k.rows;
        newRows.back() += k.rows;
    }

    // The group table: the region's entries replaced, the later ones moved.
    const size_t oldGroups = size_t(g1 - g0 + 1);
    resizeRange(bases_, size_t(g0), oldGroups, newBases.size());
    resizeRange(firsts_, size_t(g0), oldGroups, newFirsts.size());
    resizeRange(groupRows_, size_t(g0), oldGroups, newRows.size());
    std::copy(newBases.begin(), newBases.end(), bases_.begin() + g0);
    std::copy(newFirsts.begin(), newFirsts.end(), firsts_.begin() + g0);
    std::copy(newRows.begin(), newRows.end(), groupRows_.begin() + g0);
    for (size_t g = size_t(g0) + newBases.size(); g < bases_.size(); ++g) {
        bases_[g] += shift;
        firsts_[g] += countShift;
    }
    // Groups before g0 kept their rows: a text growing at its end costs
    // the tree only its last groups' nodes, not a pass over all of them.
    rebuildTree(g0);
}

// --- Blocks ---

qsizetype TextBlockIndex::groupOf(qsizetype b) const
{
    const auto it = std::upper_bound(firsts_.begin(), firsts_.end(), b);
    return std::max<qsizetype>(0, qsizetype(it - firsts_.begin()) - 1);
}

qsizetype TextBlockIndex::groupEnd(qsizetype g) const
{
    return size_t(g) + 1 < firsts_.size() ? firsts_[size_t(g) + 1] : blockCount();
}

qint64 TextBlockIndex::blockStart(qsizetype b) const
{
    return bases_[size_t(groupOf(b))] + qint64(offsets_[size_t(b)] & kOffsetMask);
}

qint64 TextBlockIndex::blockLimit(qsizetype b) const
{
    return b + 1 < blockCount() ? blockStart(b + 1) : covered_;
}

// A block that a line start follows ends with its line feed; the last one
// never does (a line feed at the end starts an empty block).
qint64 TextBlockIndex::blockEnd(qsizetype b) const
{
    if (b + 1 < blockCount() && !isContinuation(b + 1))
        return blockStart(b + 1) - 1;
    return blockLimit(b);
}

bool TextBlockIndex::isContinuation(qsizetype b) const
{
    return (offsets_[size_t(b)] & kContinuation) != 0;
}

qsizetype TextBlockIndex::lineHead(qsizetype b) const
{
    while (b > 0 && isContinuation(b))
        --b;
    return b;
}

qsizetype TextBlockIndex::blockAt(qint64 pos) const
{
    const auto git = std::upper_bound(bases_.begin(), bases_.end(), pos);
    const qsizetype g = std::max<qsizetype>(0, qsizetype(git - bases_.begin()) - 1);
    const qint64 rel = pos - bases_[size_t(g)];
    const auto from = offsets_.begin() + firsts_[size_t(g)];
    const auto to = offsets_.begin() + groupEnd(g);
    const auto it = std::upper_bound(from, to, rel, [](qint64 r, quint32 off) { return r < qint64(off & kOffsetMask); });
    return std::max<qsizetype>(0, qsizetype(it - offsets_.begin()) - 1);
}

// --- Rows ---

// Rows before a block is laid out: one, or none for a piece that stands
// beside the one before it on an unwrapped line.
int TextBlockIndex::baseRows(qsizetype b) const
{
    return (!wrapped_ && isContinuation(b)) ? 0 : 1;
}

qint64 TextBlockIndex::rows(qsizetype b) const
{
    const quint32 r = (offsets_[size_t(b)] & kRowsMask) >> kRowsShift;
    return r == kBigRows ? bigRows_.at(b) : qint64(r);
}

void TextBlockIndex::resetRows(bool wrapped)
{
    wrapped_ = wrapped;
    bigRows_.clear();
    for (size_t b = 0; b < offsets_.size(); ++b)
        offsets_[b] = (offsets_[b] & ~kRowsMask) | rowsBits(baseRows(qsizetype(b)));
    for (size_t g = 0; g < bases_.size(); ++g)
        groupRows_[g] = groupRowsOf(firsts_[g], groupEnd(qsizetype(g)));
    rebuildTree();
}

void TextBlockIndex::storeRows(qsizetype b, qint64 r)
{
    quint32 &word = offsets_[size_t(b)];
    if ((word & kRowsMask) == rowsBits(kBigRows))
        bigRows_.erase(b);
    word = (word & ~kRowsMask) | rowsBits(r);
    if (r >= qint64(kBigRows))
        bigRows_[b] = r;
}

void TextBlockIndex::setRows(qsizetype b, qint64 r)
{
    r = std::max<qint64>(0, r);
    const qint64 delta = r - rows(b);
    if (delta == 0)
        return;
    storeRows(b, r);
    const qsizetype g = groupOf(b);
    groupRows_[size_t(g)] += delta;
    addToTree(g, delta);
}

// The rows of blocks [first, end) of one group.
qint64 TextBlockIndex::groupRowsOf(qsizetype first, qsizetype end) const
{
    qint64 sum = 0;
    for (qsizetype b = first; b < end; ++b) {
        const quint32 r = (offsets_[size_t(b)] & kRowsMask) >> kRowsShift;
        sum += r == kBigRows ? bigRows_.at(b) : qint64(r);
    }
    return sum;
}

qint64 TextBlockIndex::rowsBefore(qsizetype b) const
{
    if (b >= blockCount())
        return treePrefix(qsizetype(bases_.size()));
    const qsizetype g = groupOf(b);
    return treePrefix(g) + groupRowsOf(firsts_[size_t(g)], b);
}

qsizetype TextBlockIndex::blockAtRow(qint64 row) const
{
    // The groups whose rows all stand before `row`, by the tree...
    const qsizetype groups = qsizetype(bases_.size());
    qsizetype g = 0;
    qsizetype step = 1;
    while (step * 2 <= groups)
        step *= 2;
    qint64 rest = row;
    for (; step > 0; step /= 2) {
        if (g + step <= groups && tree_[size_t(g + step)] <= rest) {
            g += step;
            rest -= tree_[size_t(g)];
        }
    }
    if (g >= groups)
        return blockCount() - 1;
    // ...then block by block in the group that holds it.
    qsizetype found = firsts_[size_t(g)];
    qint64 sum = 0;
    for (qsizetype b = found; b < groupEnd(g) && sum <= rest; ++b) {
        found = b;
        sum += rows(b);
    }
    return found;
}

// --- The tree of the groups' rows ---

// The tree anew from groupRows_, in one pass.
void TextBlockIndex::rebuildTree(qsizetype from)
{
    const size_t m = groupRows_.size();
    const size_t g0 = std::min(size_t(std::max<qsizetype>(from, 0)), m);
    // Node i sums the groups [i - lowbit(i), i); nodes up to g0 cover groups
    // before g0 only and stand. Each later node is a difference of prefix
    // sums: those from g0 on run along, those before g0 come from the
    // standing nodes (only the few nodes reaching back past g0 ask).
    tree_.resize(m + 1);
    std::vector<qint64> prefix(m - g0 + 1);
    prefix[0] = treePrefix(qsizetype(g0));
    for (size_t k = g0; k < m; ++k)
        prefix[k - g0 + 1] = prefix[k - g0] + groupRows_[k];
    for (size_t i = g0 + 1; i <= m; ++i) {
        const size_t low = i - (i & (~i + 1));
        const qint64 below = low >= g0 ? prefix[low - g0] : treePrefix(qsizetype(low));
        tree_[i] = prefix[i - g0] - below;
    }
}

void TextBlockIndex::addToTree(qsizetype g, qint64 delta)
{
    const qsizetype m = qsizetype(groupRows_.size());
    for (qsizetype i = g + 1; i <= m; i += i & -i)
        tree_[size_t(i)] += delta;
}

qint64 TextBlockIndex::treePrefix(qsizetype g) const
{
    qint64 sum = 0;
    for (qsizetype i = g; i > 0; i -= i & -i)
        sum += tree_[size_t(i)];
    return sum;
}

qsizetype TextBlockIndex::memoryBytes() const
{
    const auto bytes = [](const auto &v) { return qsizetype(v.capacity() * sizeof(v[0])); };
    return bytes(offsets_) + bytes(bases_) + bytes(firsts_) + bytes(groupRows_) + bytes(tree_)
        + qsizetype(bigRows_.size()) * 48;
}

} // namespace glimmet::qt
