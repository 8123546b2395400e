#include "app/TextDocument.h"

#include "app/CaseBlindSearch.h"
#include "app/ChunkIndex.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace glimmet {

namespace {

static_assert(TextDocument::kIndexChunk == ChunkLayout::kChunk, "one chunk size for the index and its layout");

// Typed units come in spans of at most this many.
constexpr qint64 kMaxSpan = 128 * 1024;
// Units of a new block of typed text.
constexpr qint64 kBlockUnits = 64 * 1024;
// indexAll works in steps of this many bytes.
constexpr qint64 kIndexAllStep = qint64(64) << 20;

// Each index built gets a number no other one had: a scan's part names the
// index it continues, and a part for another one is refused.
quint64 freshEpoch()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// Typed units: written once at the block's end, never changed, shared with
// snapshots (which read only units written before they were made).
struct TypedBlock {
    explicit TypedBlock(qint64 room) : own(new char16_t[size_t(room)]), data(own.get()), capacity(room) {}
    explicit TypedBlock(const QString &text)
        : held(text), data(reinterpret_cast<const char16_t *>(held.utf16())), capacity(text.size()), used(text.size())
    {
    }
    std::unique_ptr<char16_t[]> own;
    QString held;
    const char16_t *data;
    qint64 capacity;
    qint64 used = 0;
};

// A run of the text: units of the original (a byte range, and its units
// in the original's text) or of a typed block.
//
// An original's piece is read under the document's index, or under an
// index of its own: one put back from a snapshot of another decoding of
// the bytes (made before the text turned Windows-1252) or of other bytes
// (the file before a save, another document). Such a piece reads as it did
// when it was cut, whatever the document's index does.
struct Piece {
    qint64 units = 0;
    qint64 start = 0; // the original's unit, or the offset in the block
    std::shared_ptr<const TypedBlock> block; // null: the original
    qint64 b0 = 0;    // the original's bytes [b0, b1)
    qint64 b1 = 0;
    std::shared_ptr<const ChunkIndex> index; // set: the original's units under this index
};

size_t pieceAt(const std::vector<qint64> &starts, qint64 pos)
{
    const auto after = std::upper_bound(starts.begin(), starts.end(), pos);
    return after == starts.begin() ? 0 : size_t(after - starts.begin() - 1);
}

// A chunk is always decoded.
struct DecodeAll {
    bool operator()(const ChunkIndex &, qint64, bool) const { return false; }
};

// Hands the units [pos, pos + n) (within the text) of `pieces`, whose
// first units are `starts`, to fn(const char16_t *, qint64) in runs that
// each lie in one piece and one chunk; false when fn stopped. A run of
// chunk k for which pass(index, k, whole) says so (`whole`: the run is the
// whole chunk) is not decoded, and fn gets null for it.
template <class Fn, class Pass = DecodeAll>
bool forEachRun(const ChunkIndex *index, ChunkReader &reader, const std::vector<Piece> &pieces,
                const std::vector<qint64> &starts, qint64 pos, qint64 n, Fn &&fn, Pass pass = {})
{
    for (size_t i = pieceAt(starts, pos); n > 0 && i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        qint64 off = pos - starts[i];
        const qint64 take = std::min(p.units - off, n);
        if (take <= 0)
            continue;
        pos += take;
        n -= take;
        if (p.block) {
            for (qint64 left = take; left > 0;) {
                const qint64 span = std::min(left, kMaxSpan);
                if (!fn(p.block->data + p.start + off, span))
                    return false;
                off += span;
                left -= span;
            }
            continue;
        }
        qint64 u = p.start + off;
        // A piece under an index of its own is decoded by a reader of its
        // own: a reader keeps its last chunk by number.
        const ChunkIndex *ix = p.index ? p.index.get() : index;
        ChunkReader ownReader;
        ChunkReader &rd = p.index ? ownReader : reader;
        for (qint64 k = ix->chunkOfUnit(u), left = take; left > 0 && k < ix->chunks(); ++k) {
            const qint64 inChunk = u - ix->entry(k).firstUnit;
            const qint64 span = std::min(ix->unitsOf(k) - inChunk, left);
            if (span <= 0)
                continue;
            const bool whole = inChunk == 0 && span == ix->unitsOf(k);
            if (!fn(pass(*ix, k, whole) ? nullptr : rd.units(*ix, k, inChunk, span), span))
                return false;
            u += span;
            left -= span;
        }
    }
    return true;
}

// Hands spans on so that none ends inside a surrogate pair: a high
// surrogate at a span's end waits for the next span.
class PairKeeper {
public:
    explicit PairKeeper(const TextSpans::Sink &sink) : sink_(sink) {}

    bool put(const char16_t *p, qint64 n)
    {
        if (n == 0)
            return true;
        if (holding_) {
            holding_ = false;
            pair_[1] = p[0];
            const bool low = QChar::isLowSurrogate(p[0]);
            if (!sink_(QStringView(pair_, low ? 2 : 1)))
                return false;
            if (low) {
                ++p;
                --n;
            }
        }
        if (n > 0 && QChar::isHighSurrogate(p[n - 1])) {
            pair_[0] = p[n - 1];
            holding_ = true;
            --n;
        }
        return n == 0 || sink_(QStringView(p, n));
    }
    bool finish()
    {
        if (!holding_)
            return true;
        holding_ = false;
        return sink_(QStringView(pair_, 1));
    }

private:
    const TextSpans::Sink &sink_;
    char16_t pair_[2] = {};
    bool holding_ = false;
};

std::vector<qint64> startsOf(const std::vector<Piece> &pieces)
{
    std::vector<qint64> starts(pieces.size());
    qint64 at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        starts[i] = at;
        at += pieces[i].units;
    }
    return starts;
}

// A range of a document's pieces, with the index its original pieces are
// read under (those without one of their own). The index may be the
// document's own while the document goes on growing: a growing index only
// adds entries, and the document copies it before it adds any while a
// snapshot shares it.
class Snapshot : public TextSpans {
public:
    Snapshot(std::shared_ptr<const ChunkIndex> index, quint64 epoch, std::vector<Piece> pieces)
        : index_(std::move(index)), epoch_(epoch), pieces_(std::move(pieces)), starts_(startsOf(pieces_))
    {
        for (const Piece &p : pieces_) {
            length_ += p.units;
            original_ = original_ || !p.block;
        }
    }

    qint64 length() const override { return length_; }
    // The pieces as a document whose index is numbered `epoch` takes them:
    // typed pieces read alike anywhere, the original's alike under the
    // index they were cut from (grown since or not); under any other they
    // keep this one as their own.
    std::vector<Piece> piecesFor(quint64 epoch) const
    {
        std::vector<Piece> out = pieces_;
        if (original_ && epoch != epoch_) {
            for (Piece &p : out) {
                if (!p.block && !p.index)
                    p.index = index_;
            }
        }
        return out;
    }

    bool read(qint64 pos, qint64 n, const Sink &sink) const override
    {
        pos = std::clamp<qint64>(pos, 0, length_);
        n = std::clamp<qint64>(n, 0, length_ - pos);
        ChunkReader reader;
        PairKeeper keeper(sink);
        return forEachRun(index_.get(), reader, pieces_, starts_, pos, n,
                          [&keeper](const char16_t *p, qint64 k) { return keeper.put(p, k); })
               && keeper.finish();
    }

private:
    std::shared_ptr<const ChunkIndex> index_;
    quint64 epoch_ = 0;
    std::vector<Piece> pieces_;
    std::vector<qint64> starts_;
    qint64 length_ = 0;
    bool original_ = false; // some piece is of the original
};

// Whether piece `b` goes on where piece `a` ends, in the same bytes or block.
bool continues(const Piece &a, const Piece &b)
{
    if (a.block != b.block || a.index != b.index || a.start + a.units != b.start)
        return false;
    return a.block || a.b1 == b.b0;
}

} // namespace

// --- Scanning ---

namespace {

// What a ChunkScan found.
struct ScanFound final : TextDocument::ScanPart {
    quint64 epoch = 0;     // the index the part continues
    qint64 fromChunk = 0;  // the chunks that index held
    // The chunks are the whole index anew, from the first, under `layout`
    // (Windows-1252 after an invalid UTF-8 byte), and the index then is
    // `newEpoch`.
    bool redecoded = false;
    quint64 newEpoch = 0;
    ChunkLayout layout;
    std::vector<ChunkFacts> chunks;
};

class ChunkScan : public TextDocument::Scan {
public:
    ChunkScan(std::shared_ptr<const FileBytes> bytes, const ChunkLayout &layout, qint64 next, quint64 epoch)
        : bytes_(std::move(bytes)), layout_(layout), next_(next), epoch_(epoch)
    {
    }

    std::unique_ptr<TextDocument::ScanPart> next(qint64 bytes, const std::atomic<bool> *cancel) override
    {
        const qint64 total = bytes_ ? layout_.fileChunks() : 0;
        if (next_ >= total)
            return nullptr;
        const qint64 want = std::max<qint64>(1, (bytes + ChunkLayout::kChunk - 1) / ChunkLayout::kChunk);
        const qint64 to = next_ + std::min(want, total - next_);
        auto found = std::make_unique<ScanFound>();
        found->epoch = epoch_;
        found->fromChunk = next_;
        found->layout = layout_;
        found->chunks.reserve(size_t(to - next_));
        for (qint64 k = next_; k < to; ++k) {
            if (cancelled(cancel, k - next_))
                return nullptr;
            const ChunkFacts f = analyseChunk(layout_, k);
            if (!f.valid)
                return redecode(std::move(found), to, cancel);
            found->chunks.push_back(f);
        }
        next_ = to;
        return found;
    }

private:
    // Asked every 64 chunks (1 MiB), from the first on.
    static bool cancelled(const std::atomic<bool> *cancel, qint64 done)
    {
        return cancel && done % 64 == 0 && cancel->load(std::memory_order_relaxed);
    }

    // An invalid UTF-8 byte: the chunks up to `to` again, as Windows-1252.
    std::unique_ptr<TextDocument::ScanPart> redecode(std::unique_ptr<ScanFound> found, qint64 to,
                                                     const std::atomic<bool> *cancel)
    {
        const ChunkLayout layout = layout_.asWindows1252();
        found->redecoded = true;
        found->layout = layout;
        found->chunks.clear();
        found->chunks.reserve(size_t(to));
        for (qint64 k = 0; k < to; ++k) {
            if (cancelled(cancel, k))
                return nullptr;
            found->chunks.push_back(analyseChunk(layout, k));
        }
        found->newEpoch = freshEpoch();
        layout_ = layout;
        epoch_ = found->newEpoch;
        next_ = to;
        return found;
    }

    std::shared_ptr<const FileBytes> bytes_;
    ChunkLayout layout_;
    qint64 next_;
    quint64 epoch_;
};

} // namespace

// --- The document ---

struct TextDocument::Impl {
    std::shared_ptr<const FileBytes> bytes;
    std::shared_ptr<ChunkIndex> index; // null: a text set whole
    quint64 epoch = 0;
    std::vector<Piece> pieces;
    qint64 length = 0;
    TextFormat format;
    std::shared_ptr<TypedBlock> block; // where typing goes on
    // The pieces' first units, valid for the first startsValid pieces.
    mutable std::vector<qint64> starts;
    mutable size_t startsValid = 0;
    mutable ChunkReader reader; // keeps the chunk decoded last
    mutable qint64 chunk = -1;  // originalUnit's last chunk, its units [chunkFirst, chunkEnd)
    mutable qint64 chunkFirst = 0;
    mutable qint64 chunkEnd = 0;
    mutable size_t lastPiece = 0;

    const std::vector<qint64> &validStarts() const
    {
        starts.resize(pieces.size());
        for (size_t i = startsValid; i < pieces.size(); ++i)
            starts[i] = i == 0 ? 0 : starts[i - 1] + pieces[i - 1].units;
        startsValid = pieces.size();
        return starts;
    }
    void changedFrom(size_t i) { startsValid = std::min(startsValid, i); }

    // The index, not shared with a snapshot any more.
    ChunkIndex &ownIndex()
    {
        if (index.use_count() > 1)
            index = std::make_shared<ChunkIndex>(*index);
        else
            std::atomic_thread_fence(std::memory_order_acquire); // the last snapshot is done with it
        return *index;
    }

    // The original's unit `u`; units asked for one after another find
    // their chunk without a search.
    char16_t originalUnit(qint64 u) const
    {
        if (u < chunkFirst || u >= chunkEnd || chunk < 0) {
            chunk = index->chunkOfUnit(u);
            chunkFirst = index->entry(chunk).firstUnit;
            chunkEnd = chunkFirst + index->unitsOf(chunk);
        }
        return *reader.units(*index, chunk, u - chunkFirst, 1);
    }

    const ChunkIndex &indexOf(const Piece &p) const { return p.index ? *p.index : *index; }

    // The unit `u` of the original's piece `p`.
    char16_t unitOf(const Piece &p, qint64 u) const
    {
        if (!p.index)
            return originalUnit(u);
        ChunkReader own;
        const qint64 k = p.index->chunkOfUnit(u);
        return *own.units(*p.index, k, u - p.index->entry(k).firstUnit, 1);
    }

    // The piece that holds `pos` (< length): the last one found, when it
    // still does.
    size_t pieceOf(qint64 pos) const
    {
        const std::vector<qint64> &st = validStarts();
        if (lastPiece >= pieces.size() || pos < st[lastPiece] || pos >= st[lastPiece] + pieces[lastPiece].units)
            lastPiece = pieceAt(st, pos);
        return lastPiece;
    }

    qint64 addTyped(QStringView s)
    {
        const qint64 n = s.size();
        if (!block || block->capacity - block->used < n)
            block = std::make_shared<TypedBlock>(std::max(kBlockUnits, n));
        const qint64 at = block->used;
        std::memcpy(block->own.get() + at, s.utf16(), size_t(n) * sizeof(char16_t));
        block->used += n;
        return at;
    }

    Piece typedPiece(QStringView s)
    {
        Piece p;
        p.start = addTyped(s);
        p.units = s.size();
        p.block = block;
        return p;
    }

    // Typing on at the end of the units typed last grows their piece.
    bool extendTyping(qint64 pos, QStringView s)
    {
        if (pos == 0 || !block || block->capacity - block->used < s.size())
            return false;
        const std::vector<qint64> &st = validStarts();
        const size_t i = pieceAt(st, pos - 1);
        Piece &p = pieces[i];
        if (p.block != block || st[i] + p.units != pos || p.start + p.units != block->used)
            return false;
        addTyped(s);
        p.units += s.size();
        changedFrom(i + 1);
        return true;
    }

    // Makes `pos` the start of a piece; gives that piece's number.
    size_t splitAt(qint64 pos)
    {
        const std::vector<qint64> &st = validStarts();
        if (pieces.empty() || pos >= length)
            return pieces.size();
        const size_t i = pieceAt(st, pos);
        const qint64 off = pos - st[i];
        if (off == 0)
            return i;
        Piece head = pieces[i];
        Piece tail = head;
        head.units = off;
        tail.units -= off;
        tail.start += off;
        std::vector<Piece> parts;
        size_t at = i + 1; // where the piece starting at `pos` goes
        if (head.block) {
            parts = {head, tail};
        } else {
            bool inPair = false;
            const ChunkIndex &ix = indexOf(head);
            const qint64 b = ix.byteAtUnit(head.start + off, &inPair);
            if (!inPair) {
                head.b1 = tail.b0 = b;
                parts = {head, tail};
            } else {
                // Between the two units of one character: its units become
                // typed ones, and the original goes on past the character.
                const char16_t pair[2] = {unitOf(head, head.start + off - 1), unitOf(head, head.start + off)};
                const Piece both = typedPiece(QStringView(pair, 2));
                Piece high = both, low = both;
                high.units = low.units = 1;
                low.start += 1;
                head.units -= 1;
                head.b1 = b;
                tail.units -= 1;
                tail.start += 1;
                tail.b0 = ix.byteAtUnit(tail.start);
                if (head.units > 0)
                    parts.push_back(head);
                at = i + parts.size() + 1;
                parts.push_back(high);
                parts.push_back(low);
                if (tail.units > 0)
                    parts.push_back(tail);
            }
        }
        pieces.erase(pieces.begin() + qptrdiff(i));
        pieces.insert(pieces.begin() + qptrdiff(i), parts.begin(), parts.end());
        changedFrom(i);
        return at;
    }

    // The `removed` units at `pos` (clipped) become the pieces `inserted`,
    // `units` of them; neighbours that go on in one another are joined.
    void splice(qint64 pos, qint64 removed, const std::vector<Piece> &inserted, qint64 units)
    {
        pos = std::clamp<qint64>(pos, 0, length);
        removed = std::clamp<qint64>(removed, 0, length - pos);
        if (removed == 0 && units == 0)
            return;
        const size_t first = splitAt(pos);
        const size_t end = splitAt(pos + removed);
        pieces.erase(pieces.begin() + qptrdiff(first), pieces.begin() + qptrdiff(end));
        pieces.insert(pieces.begin() + qptrdiff(first), inserted.begin(), inserted.end());
        length += units - removed;
        changedFrom(first);
        joinAt(first + inserted.size());
        joinAt(first);
    }

    // Piece i joins the one before it when it goes on from it.
    void joinAt(size_t i)
    {
        if (i == 0 || i >= pieces.size() || !continues(pieces[i - 1], pieces[i]))
            return;
        pieces[i - 1].units += pieces[i].units;
        pieces[i - 1].b1 = pieces[i].b1;
        pieces.erase(pieces.begin() + qptrdiff(i));
        changedFrom(i - 1);
    }

    // The units of `text` copied into typed blocks, a span at a time.
    std::vector<Piece> typedCopy(const TextSpans &text, qint64 &units)
    {
        std::vector<Piece> out;
        units = 0;
        text.read(0, text.length(), [&](QStringView span) {
            if (span.isEmpty())
                return true;
            Piece &last = out.empty() ? out.emplace_back() : out.back();
            if (last.units > 0 && last.block == block && last.start + last.units == block->used
                && block->capacity - block->used >= span.size()) {
                addTyped(span);
                last.units += span.size();
            } else if (last.units > 0) {
                out.push_back(typedPiece(span));
            } else {
                last = typedPiece(span);
            }
            units += span.size();
            return true;
        });
        return out;
    }

    void replace(qint64 pos, qint64 removed, QStringView inserted)
    {
        pos = std::clamp<qint64>(pos, 0, length);
        removed = std::clamp<qint64>(removed, 0, length - pos);
        if (removed == 0 && inserted.isEmpty())
            return;
        if (removed == 0 && extendTyping(pos, inserted)) {
            length += inserted.size();
            return;
        }
        const size_t first = splitAt(pos);
        const size_t end = splitAt(pos + removed);
        pieces.erase(pieces.begin() + qptrdiff(first), pieces.begin() + qptrdiff(end));
        if (!inserted.isEmpty())
            pieces.insert(pieces.begin() + qptrdiff(first), typedPiece(inserted));
        length += inserted.size() - removed;
        changedFrom(first);
    }

    // The original's units indexed from byte `from` (unit `fromUnit`) on
    // go at the text's end.
    void appendOriginal(qint64 from, qint64 fromUnit)
    {
        const qint64 to = index->knownEnd();
        const qint64 added = index->units() - fromUnit;
        if (to <= from && added <= 0)
            return;
        if (!pieces.empty() && !pieces.back().block && !pieces.back().index && pieces.back().b1 == from) {
            pieces.back().b1 = to;
            pieces.back().units += added;
        } else {
            pieces.push_back(Piece{added, fromUnit, nullptr, from, to, nullptr});
        }
        length += added;
    }

    void takeLineEnd(ChunkFacts::LineEnd before)
    {
        if (before == ChunkFacts::NoLineEnd && index->lineEnd() != ChunkFacts::NoLineEnd)
            format.lineEnd = TextFormat::LineEnd(index->lineEnd());
    }

    Step grow(const std::vector<ChunkFacts> &chunks)
    {
        const Step step{Step::Kind::Grown, length};
        const qint64 from = index->knownEnd();
        const qint64 fromUnit = index->units();
        const ChunkFacts::LineEnd before = index->lineEnd();
        ChunkIndex &own = ownIndex();
        for (const ChunkFacts &f : chunks)
            own.append(f);
        appendOriginal(from, fromUnit);
        takeLineEnd(before);
        return step;
    }

    // The text anew over `layout`'s bytes, from the facts of its first
    // chunks: the original's pieces keep their bytes (those the new index
    // holds, each end at a character), typed pieces stay as they stand.
    void rebuild(std::shared_ptr<const FileBytes> over, const ChunkLayout &layout, const std::vector<ChunkFacts> &chunks,
                 quint64 newEpoch)
    {
        auto fresh = std::make_shared<ChunkIndex>(over, layout);
        for (const ChunkFacts &f : chunks)
            fresh->append(f);
        const qint64 oldStart = index->layout().rangeStart(0);
        const qint64 newStart = fresh->layout().rangeStart(0);
        const qint64 newEnd = fresh->knownEnd();
        // The text's first byte stays its first byte (a byte-order mark that
        // is text now, or one that came or went).
        const auto anchor = [&](qint64 b) {
            return fresh->layout().charBoundary(std::min(b == oldStart ? newStart : b, newEnd));
        };
        const qint64 oldEnd = anchor(index->knownEnd());
        std::vector<Piece> kept;
        kept.reserve(pieces.size());
        for (Piece p : pieces) {
            if (!p.block && !p.index) {
                p.b0 = anchor(p.b0);
                p.b1 = std::max(p.b0, anchor(p.b1));
                p.start = fresh->unitAtByte(p.b0);
                p.units = fresh->unitAtByte(p.b1) - p.start;
                if (p.b0 == p.b1)
                    continue;
            }
            kept.push_back(std::move(p));
        }
        pieces = std::move(kept);
        bytes = std::move(over);
        index = std::move(fresh);
        epoch = newEpoch;
        reader.reset();
        chunk = -1;
        startsValid = 0;
        length = 0;
        for (const Piece &p : pieces)
            length += p.units;
        appendOriginal(oldEnd, index->unitAtByte(oldEnd));
        format.encoding = layout.encoding;
        format.bom = layout.textStart > 0;
        takeLineEnd(ChunkFacts::NoLineEnd);
    }
};

TextDocument::TextDocument() : TextDocument(QString()) {}

TextDocument::TextDocument(const QString &text, const TextFormat &format) : d_(std::make_shared<Impl>())
{
    d_->format = format;
    d_->length = text.size();
    if (!text.isEmpty()) {
        Piece p;
        p.units = text.size();
        p.block = std::make_shared<TypedBlock>(text);
        d_->pieces.push_back(std::move(p));
    }
}

TextDocument::TextDocument(std::shared_ptr<const FileBytes> bytes, qint64 firstBytes) : d_(std::make_shared<Impl>())
{
    if (!bytes)
        return;
    const ChunkLayout layout = ChunkLayout::of(*bytes);
    d_->bytes = bytes;
    d_->index = std::make_shared<ChunkIndex>(std::move(bytes), layout);
    d_->epoch = freshEpoch();
    d_->format.encoding = layout.encoding;
    d_->format.bom = layout.textStart > 0;
    if (firstBytes > 0)
        indexMore(firstBytes);
}

bool TextDocument::indexComplete() const
{
    return !d_->index || d_->index->complete();
}

qint64 TextDocument::indexedBytes() const
{
    return d_->index ? std::min(d_->index->chunks() * kIndexChunk, d_->index->layout().size) : 0;
}

qint64 TextDocument::totalBytes() const
{
    return d_->index ? d_->index->layout().size : 0;
}

TextDocument::Step TextDocument::indexMore(qint64 bytes)
{
    if (indexComplete())
        return {};
    ChunkScan scan(d_->bytes, d_->index->layout(), d_->index->chunks(), d_->epoch);
    return applyScan(scan.next(bytes, nullptr));
}

TextDocument::Step TextDocument::indexAll()
{
    Step all;
    while (!indexComplete()) {
        const Step step = indexMore(kIndexAllStep);
        if (all.kind == Step::Kind::None)
            all = step;
        else if (step.kind == Step::Kind::Redecoded)
            all.kind = step.kind;
    }
    return all;
}

std::unique_ptr<TextDocument::Scan> TextDocument::startScan() const
{
    if (!d_->index)
        return std::make_unique<ChunkScan>(nullptr, ChunkLayout{}, 0, 0);
    return std::make_unique<ChunkScan>(d_->bytes, d_->index->layout(), d_->index->chunks(), d_->epoch);
}

TextDocument::Step TextDocument::applyScan(std::unique_ptr<ScanPart> part)
{
    Impl &d = *d_;
    const auto *found = dynamic_cast<const ScanFound *>(part.get());
    if (!found || !d.index)
        return {};
    const ScanFound &f = *found;
    if (f.epoch != d.epoch || f.fromChunk != d.index->chunks())
        return {};
    if (!f.redecoded)
        return d.grow(f.chunks);
    const Step step{Step::Kind::Redecoded, d.length};
    d.rebuild(d.bytes, f.layout, f.chunks, f.newEpoch);
    return step;
}

qint64 TextDocument::length() const
{
    return d_->length;
}

QChar TextDocument::charAt(qint64 pos) const
{
    const Impl &d = *d_;
    if (pos < 0 || pos >= d.length)
        return QChar();
    const size_t i = d.pieceOf(pos);
    const Piece &p = d.pieces[i];
    const qint64 at = p.start + pos - d.starts[i];
    return QChar(p.block ? p.block->data[at] : d.unitOf(p, at));
}

QString TextDocument::mid(qint64 pos, qint64 n) const
{
    const Impl &d = *d_;
    pos = std::clamp<qint64>(pos, 0, d.length);
    n = std::clamp<qint64>(n, 0, d.length - pos);
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t *at = reinterpret_cast<char16_t *>(out.data());
    forEachRun(d.index.get(), d.reader, d.pieces, d.validStarts(), pos, n, [&at](const char16_t *p, qint64 k) {
        std::memcpy(at, p, size_t(k) * sizeof(char16_t));
        at += k;
        return true;
    });
    return out;
}

bool TextDocument::read(qint64 pos, qint64 n, const TextSpans::Sink &sink) const
{
    const Impl &d = *d_;
    pos = std::clamp<qint64>(pos, 0, d.length);
    n = std::clamp<qint64>(n, 0, d.length - pos);
    // A reader of its own: the sink may ask the document for more.
    ChunkReader reader;
    PairKeeper keeper(sink);
    return forEachRun(d.index.get(), reader, d.pieces, d.validStarts(), pos, n,
                      [&keeper](const char16_t *p, qint64 k) { return keeper.put(p, k); })
           && keeper.finish();
}

QString TextDocument::toString() const
{
    return mid(0, length());
}

const TextFormat &TextDocument::format() const
{
    return d_->format;
}

void TextDocument::setFormat(const TextFormat &f)
{
    d_->format = f;
}

void TextDocument::replace(qint64 pos, qint64 removed, QStringView inserted)
{
    d_->replace(pos, removed, inserted);
}

void TextDocument::replace(qint64 pos, qint64 removed, const TextSpans &inserted)
{
    Impl &d = *d_;
    if (const auto *snap = dynamic_cast<const Snapshot *>(&inserted)) {
        d.splice(pos, removed, snap->piecesFor(d.index ? d.epoch : 0), snap->length());
        return;
    }
    qint64 units = 0;
    const std::vector<Piece> copied = d.typedCopy(inserted, units);
    d.splice(pos, removed, copied, units);
}

bool TextDocument::splices(const TextSpans &text) const
{
    return dynamic_cast<const Snapshot *>(&text) != nullptr;
}

qint64 TextDocument::find(QStringView what, qint64 start, const std::function<bool(qint64 reached)> &keepGoing) const
{
    const Impl &d = *d_;
    start = std::max<qint64>(start, 0);
    if (start > d.length)
        return -1;
    if (what.isEmpty())
        return start < d.length ? start : -1;
    if (what.size() > d.length - start)
        return -1;
    CaseBlindSearch search(what);
    qint64 at = start;
    qint64 found = -1;
    qint64 nextReport = start + kFindReport;
    bool stopped = false;
    const auto run = [&](const char16_t *p, qint64 n) {
        if (keepGoing && at >= nextReport) {
            nextReport = at + kFindReport;
            if (!keepGoing(at)) {
                stopped = true;
                return false;
            }
        }
        const qint64 end = p ? search.feed(p, n) : -1;
        if (end >= 0) {
            found = at + end - search.length() + 1;
            return false;
        }
        at += n;
        return true;
    };
    // A chunk of bytes that cannot begin a match is passed over undecoded.
    const auto pass = [&search](const ChunkIndex &index, qint64 k, bool whole) {
        const ChunkLayout &l = index.layout();
        if (search.pending() || (l.encoding != TextFormat::Encoding::Utf8 && l.encoding != TextFormat::Encoding::Windows1252))
            return false;
        const qint64 from = l.rangeStart(k);
        return !search.mayStartIn(l.data + from, std::max(from, l.rangeEnd(k)) - from, whole);
    };
    forEachRun(d.index.get(), d.reader, d.pieces, d.validStarts(), start, d.length - start, run, pass);
    return stopped ? -1 : found;
}

std::shared_ptr<const TextSpans> TextDocument::snapshot(qint64 pos, qint64 n) const
{
    const Impl &d = *d_;
    pos = std::clamp<qint64>(pos, 0, d.length);
    n = std::clamp<qint64>(n, 0, d.length - pos);
    const std::vector<qint64> &st = d.validStarts();
    std::vector<Piece> pieces;
    for (size_t i = pieceAt(st, pos); n > 0 && i < d.pieces.size(); ++i) {
        Piece p = d.pieces[i];
        const qint64 off = pos - st[i];
        p.units = std::min(p.units - off, n);
        if (p.units <= 0)
            continue;
        p.start += off;
        pos += p.units;
        n -= p.units;
        pieces.push_back(std::move(p));
    }
    return std::make_shared<Snapshot>(d.index, d.epoch, std::move(pieces));
}

bool TextDocument::sourceUnchanged() const
{
    return !d_->bytes || d_->bytes->unchanged();
}

void TextDocument::detachSource()
{
    Impl &d = *d_;
    if (!d.bytes)
        return;
    const qint64 end = std::clamp<qint64>(d.bytes->currentSize(), 0, d.bytes->size());
    auto copy = std::make_shared<MemoryBytes>(QByteArray(d.bytes->data(), qsizetype(end)));
    const ChunkLayout layout = ChunkLayout::of(*copy);
    const qint64 chunks = std::min(d.index->chunks(), layout.fileChunks());
    ChunkScan scan(copy, layout, 0, 0);
    const std::unique_ptr<ScanPart> part = chunks > 0 ? scan.next(chunks * kIndexChunk, nullptr) : nullptr;
    if (const auto *found = dynamic_cast<const ScanFound *>(part.get()))
        d.rebuild(copy, found->layout, found->chunks, freshEpoch());
    else
        d.rebuild(copy, layout, {}, freshEpoch());
}

const std::shared_ptr<const FileBytes> &TextDocument::source() const
{
    return d_->bytes;
}

} // namespace glimmet
