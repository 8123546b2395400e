// The original bytes of a TextDocument read as text, chunk by chunk.
//
// The original is cut into chunks of kChunk bytes. Each chunk decodes on
// its own to a run of UTF-16 code units; the runs of all chunks in order are
// the text TextFile::decode gives for the whole file:
// - a chunk's byte range starts where the previous one ends. For UTF-8 a
//   range ends past the continuation bytes (at most three) that stand at the
//   next chunk's start, so a sequence cut by a chunk edge belongs whole to
//   the chunk it starts in; the first range starts past a byte-order mark;
// - an LF right after a CR is dropped and every CR becomes LF. The CR before
//   a chunk's first LF may stand in the previous chunk: the bytes there are
//   read as they stand, so each chunk still decodes alone;
// - Windows-1252 gives one unit a byte, UTF-16 one a code unit (the units
//   as they stand), UTF-8 one a character, two for a character beyond the
//   Basic Multilingual Plane.
//
// A ChunkLayout says where the ranges lie; analyseChunk says what a chunk
// holds (its units, whether it is valid UTF-8, its first line end) and is
// what an index is built from, on any thread. A ChunkIndex holds the facts
// of the chunks indexed so far and maps units to bytes and back; a
// ChunkReader decodes a chunk's units. All of them only read the bytes.
#pragma once

#include "platform/FileBytes.h"
#include "platform/TextFile.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace glimmet {

struct ChunkLayout {
    static constexpr qint64 kChunk = 16 * 1024;

    const uchar *data = nullptr;
    qint64 size = 0;
    TextFormat::Encoding encoding = TextFormat::Encoding::Utf8;
    qint64 textStart = 0; // the first byte of text (past a byte-order mark)

    // How `bytes` decode as a whole file opened afresh: UTF-16 by its mark
    // and an even size, else UTF-8 (past a UTF-8 mark) until an invalid
    // byte is met. A UTF-16 mark with an odd size is Windows-1252 at once.
    static ChunkLayout of(const FileBytes &bytes);
    // The same bytes as Windows-1252.
    ChunkLayout asWindows1252() const;

    qint64 fileChunks() const { return (size + kChunk - 1) / kChunk; }
    qint64 rangeStart(qint64 k) const;
    qint64 rangeEnd(qint64 k) const;
    // `b` moved back to the start of the character it falls in (never
    // before textStart, never past the end).
    qint64 charBoundary(qint64 b) const;

private:
    qint64 continuationRun(qint64 at) const;
};

// What a chunk holds.
struct ChunkFacts {
    enum LineEnd : qint8 { NoLineEnd = -1, LF, CRLF, CR }; // as TextFormat::LineEnd
    qint64 units = 0;
    bool plain = false;   // one unit per byte (per code unit for UTF-16): no CR, no LF dropped
    bool valid = true;    // false: not valid UTF-8
    LineEnd firstLineEnd = NoLineEnd;
};

ChunkFacts analyseChunk(const ChunkLayout &layout, qint64 k);

class ChunkIndex {
public:
    struct Entry {
        qint64 firstUnit = 0;
        bool plain = false;
    };

    ChunkIndex(std::shared_ptr<const FileBytes> bytes, const ChunkLayout &layout);

    const ChunkLayout &layout() const { return layout_; }
    const std::shared_ptr<const FileBytes> &bytes() const { return bytes_; }
    qint64 chunks() const { return qint64(entries_.size()); }
    bool complete() const { return chunks() == layout_.fileChunks(); }
    const Entry &entry(qint64 k) const { return entries_[size_t(k)]; }
    qint64 units() const { return units_; }
    qint64 unitsOf(qint64 k) const;
    // The byte where the indexed text ends.
    qint64 knownEnd() const;
    // The first line end of the indexed text, if one was met.
    ChunkFacts::LineEnd lineEnd() const { return lineEnd_; }

    void append(const ChunkFacts &facts);

    // The chunk that holds unit `u` (the last one for u == units()).
    qint64 chunkOfUnit(qint64 u) const;
    // The text's unit at byte `b` (a character boundary within the index).
    qint64 unitAtByte(qint64 b) const;
    // The byte where unit `u` starts; `inPair` tells that `u` is the second
    // unit of a character of two (the byte is then where that one starts).
    qint64 byteAtUnit(qint64 u, bool *inPair = nullptr) const;

private:
    std::shared_ptr<const FileBytes> bytes_;
    ChunkLayout layout_;
    std::vector<Entry> entries_;
    qint64 units_ = 0;
    ChunkFacts::LineEnd lineEnd_ = ChunkFacts::NoLineEnd;
};

// Decodes chunks of one index; keeps the last chunk it decoded whole.
class ChunkReader {
public:
    // The units [off, off + n) of chunk k (within the chunk); valid until the
    // next call.
    const char16_t *units(const ChunkIndex &index, qint64 k, qint64 off, qint64 n);
    // Forgets the kept chunk (the index was built anew).
    void reset() { kept_ = startOf_ = -1; }

private:
    std::vector<char16_t> whole_;
    std::vector<char16_t> part_;
    qint64 kept_ = -1;    // the chunk in whole_
    qint64 startOf_ = -1; // the chunk whose range starts at start_
    qint64 start_ = 0;
};

} // namespace glimmet
