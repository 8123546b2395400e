// The document text box's text: a file's own bytes as they stand on disk,
// plus the edits made on top of them.
//
// The text is a piece table: pieces of the original bytes (a FileBytes,
// mapped where the system can) and of an append-only buffer of the units
// the user typed, in order. Nothing decodes the whole file up front. An
// index of the original, one entry per chunk of kIndexChunk bytes, gives
// each chunk's first UTF-16 code unit; a chunk is decoded only when a part
// of it is asked for (the last one decoded is kept).
//
// Units: every position and length counts UTF-16 code units of the text as
// TextFile decodes it (line ends as LF, a UTF-8 byte-order mark dropped).
// Bytes count bytes of the original file.
//
// Decoding follows TextFile's rules, per document: a UTF-16 byte-order mark
// with an even size decides UTF-16 at once; otherwise the text is UTF-8 as
// long as every byte indexed so far is valid UTF-8, and becomes Windows-1252
// (from its first byte) when an invalid one is met.
//
// The known text: only the indexed part of the original is text. A
// document opened over bytes starts with its first chunks indexed; each
// index step adds the next chunks at the end of the text (it grows) or, when
// it meets the first invalid UTF-8 byte, decodes everything again as
// Windows-1252 (the whole text is new). The index can be built in steps on
// the owner's thread (indexMore) or by a scan on another thread whose parts
// the owner applies in order (startScan / applyScan). Once the index is
// complete the text is the whole file's, exactly as TextFile::read gives it.
//
// Threads: a document belongs to one thread. A Scan and a Snapshot read only
// the immutable bytes they hold and may be used on any thread.
#pragma once

#include "platform/FileBytes.h"
#include "platform/TextFile.h"
#include "platform/TextSpans.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace glimmet {

class TextDocument {
public:
    // Bytes of the original per index entry.
    static constexpr qint64 kIndexChunk = 16 * 1024;

    // What an index step did to the text.
    struct Step {
        enum class Kind {
            None,      // nothing new (the index was complete)
            Grown,     // units were added at the end: [oldLength, length())
            Redecoded, // the whole text is new (UTF-8 turned Windows-1252)
        };
        Kind kind = Kind::None;
        qint64 oldLength = 0;
    };

    // What a Scan found in a run of chunks, for applyScan. Opaque: the
    // document's scan makes it (a type of its own derived from this one),
    // and whoever holds one may drop it unapplied.
    struct ScanPart {
        virtual ~ScanPart() = default;
    };

    // Reads the original's chunks from where the index ends, on any thread.
    class Scan {
    public:
        virtual ~Scan() = default;
        // Scans the next chunks, at least `bytes` of them (all that are
        // left when fewer); null at the end or when `cancel` was set.
        virtual std::unique_ptr<ScanPart> next(qint64 bytes, const std::atomic<bool> *cancel = nullptr) = 0;
    };

    // An empty text (a new document: UTF-8, no BOM, LF).
    TextDocument();
    // A text set whole (already decoded; nothing is indexed).
    explicit TextDocument(const QString &text, const TextFormat &format = {});
    // The text of a file's bytes; the first `firstBytes` (whole chunks) are
    // indexed at once, so that the text's start can be shown.
    TextDocument(std::shared_ptr<const FileBytes> bytes, qint64 firstBytes);

    // --- The index ---
    bool indexComplete() const;
    qint64 indexedBytes() const;
    qint64 totalBytes() const; // the original's size (0 for a text set whole)
    // Indexes at least `bytes` more (whole chunks), on this thread.
    Step indexMore(qint64 bytes);
    // Indexes the rest.
    Step indexAll();
    // A scan from where the index ends now; parts are applied in the order
    // the scan made them, and a document changed in between (redecoded,
    // replaced) refuses a stale part (Step::Kind::None).
    std::unique_ptr<Scan> startScan() const;
    Step applyScan(std::unique_ptr<ScanPart> part);

    // --- The text (the known part) ---
    qint64 length() const;
    QChar charAt(qint64 pos) const;       // 0 <= pos < length()
    QString mid(qint64 pos, qint64 n) const; // clipped to the text
    // The code units [pos, pos + n) (clipped) in order, in spans; false
    // when the sink stopped.
    bool read(qint64 pos, qint64 n, const TextSpans::Sink &sink) const;
    // The whole known text as one string (costs its size).
    QString toString() const;
    // The form a save writes back (decided as the index goes).
    const TextFormat &format() const;
    void setFormat(const TextFormat &f);

    // The `removed` units at `pos` (clipped) become `inserted`.
    void replace(qint64 pos, qint64 removed, QStringView inserted);
    // The same with a text in spans. A snapshot (of this document or any
    // other) goes in as the pieces it holds, copying no unit, and reads as
    // it did when it was made: pieces of the original cut before the text
    // was decoded anew, or of other bytes (another file, the file before a
    // save), keep the index they were cut under and hold those bytes. Any
    // other text is read in spans and its units copied.
    void replace(qint64 pos, qint64 removed, const TextSpans &inserted);
    // Whether replace takes `text` without copying its units.
    bool splices(const TextSpans &text) const;

    // First match of `what` at or after `start` (a negative start counts
    // as 0), letter case ignored unit by unit as findIgnoringCase, or -1.
    // An empty `what` matches at `start` when start lies within the text.
    // Scans the text's spans. `keepGoing`, when given, is asked with the
    // position reached after about every kFindReport units searched; false
    // from it stops the search, which then gives -1.
    static constexpr qint64 kFindReport = 8 << 20;
    qint64 find(QStringView what, qint64 start, const std::function<bool(qint64 reached)> &keepGoing = {}) const;

    // An immutable copy of the units [pos, pos + n) (clipped) that stays
    // readable, on any thread, whatever is done to the document later; it
    // shares the bytes and the typed units, so it costs a few pieces.
    std::shared_ptr<const TextSpans> snapshot(qint64 pos, qint64 n) const;

    // --- The file under the text ---
    // Whether the original's file is still as it was opened.
    bool sourceUnchanged() const;
    // The original as the file holds it now: the bytes that are still there
    // (up to its new end) are copied into memory and the file is read no
    // more; the text is indexed again over that copy (synchronously), and
    // the typed units are kept.
    void detachSource();
    // The bytes the original reads (null for a text set whole): a save over
    // the same file compares them, and a test sees them dropped.
    const std::shared_ptr<const FileBytes> &source() const;

private:
    struct Impl;
    std::shared_ptr<Impl> d_;
};

} // namespace glimmet
