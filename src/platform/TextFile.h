// Plain-text files as the viewer reads and writes them.
//
// Reading: only regular files (after following symbolic links) are read; a
// directory, device, FIFO or socket fails like a missing file, so no path can
// block the program. A path is asked for under its UTF-8 bytes, else its
// Latin-1 bytes (NativePath). The bytes are decoded while they are read, straight
// into the text, so a file's bytes and its text are never both held whole:
// - a file that starts with a UTF-16 byte-order mark (FF FE or FE FF) and
//   has an even number of bytes is UTF-16, little or big endian; its code
//   units are taken as they stand (a surrogate pair stays whole);
// - otherwise the bytes are UTF-8 when they are valid UTF-8 (a leading
//   byte-order mark is dropped and remembered);
// - otherwise Windows-1252, whose five undefined bytes 0x81 0x8D 0x8F 0x90
//   0x9D become U+0081 U+008D U+008F U+0090 U+009D: every byte sequence
//   decodes.
// A read interrupted by a signal is tried again. Line ends (CR LF, LF, lone
// CR) become LF; the first line end decides the style that is remembered for
// writing. A file is decoded here whole (a guide, a placement file), so files
// over kMaxTextBytes are refused like unreadable ones, and the refusal says
// so (ReadFailure::TooLarge). The document text box reads a text of any size
// over the file's own bytes instead (TextDocument), by the same rules.
//
// Writing: LF becomes the remembered line end, the text is encoded in the
// remembered encoding (UTF-8 when Windows-1252 cannot hold a character), a
// remembered BOM is written first, and the file store replaces the file
// atomically (FileStore::replace, or FileStore::replaceFrom for a text read
// in spans, which is encoded a chunk at a time as the file is written). An
// unchanged document is written back byte for byte in every form it can be
// read in.
#pragma once

#include "platform/DecodedTextStream.h"
#include "platform/Platform.h"
#include "platform/TextSpans.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <array>
#include <memory>
#include <optional>

namespace glimmet {

struct TextFormat {
    enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };
    enum class LineEnd { LF, CRLF, CR };
    Encoding encoding = Encoding::Utf8; // new documents: UTF-8
    bool bom = false;                   // new documents: no BOM; UTF-16 always has one
    LineEnd lineEnd = LineEnd::LF;      // new documents: LF
    bool operator==(const TextFormat &o) const
    {
        return encoding == o.encoding && bom == o.bom && lineEnd == o.lineEnd;
    }
};

struct DecodedText {
    QString text; // line ends as LF; a final line end is kept
    TextFormat format;
};

namespace TextFile {

// The largest file that is decoded whole: 1 GiB.
inline constexpr qint64 kMaxTextBytes = qint64(1) << 30;

// Why a read gave nothing.
enum class ReadFailure {
    Unreadable, // missing, not a regular file, not readable, a read failed
    TooLarge,   // more than kMaxTextBytes, when opened or while being read
};

// Whether `path` names a regular file (after following symbolic links).
bool isRegularFile(const QString &path);

// What each byte is in Windows-1252, taken once from the system's codec:
// every byte is one character (the five undefined bytes 0x81 0x8D 0x8F
// 0x90 0x9D become the C1 controls of the same number).
const std::array<char16_t, 256> &windows1252Table();

// Decodes the rest of an open file by the rules above; nothing when a read
// fails (or a restart from the file's start is refused), and then, when
// `failure` is given, it says why.
std::optional<DecodedText> decode(FileReader &reader, ReadFailure *failure = nullptr);
// Decodes bytes by the rules above. Never fails.
DecodedText decode(const QByteArray &bytes);
// Encodes text (LF line ends) in `format`; falls back to UTF-8 when the
// format is Windows-1252 and the text holds a character it lacks.
QByteArray encode(const QString &text, const TextFormat &format);

// Opens `path` in `store` and decodes it; nothing when it cannot be read,
// and then, when `failure` is given, it says why.
std::optional<DecodedText> read(FileStore &store, const QString &path, ReadFailure *failure = nullptr);
// The same, as a stream over the text's lines (a guide read for a page);
// null when it cannot be read.
std::unique_ptr<DecodedTextStream> openStream(FileStore &store, const QString &path);
// The same on the real file system.
std::optional<DecodedText> read(const QString &path);
// encode + the store's atomic replace. On failure the previous file, if
// any, is unchanged, and the result says why.
SaveResult write(FileStore &store, const QString &path, const QString &text, const TextFormat &format);

// Called between the chunks of a streamed encoding with the fraction done
// (0 to 1); false stops it.
using Progress = std::function<bool(double fraction)>;
// Code units of the text encoded per chunk.
inline constexpr qint64 kEncodeUnits = qint64(1) << 18;
// The failure of an encoding that `progress` stopped.
extern const QString kWriteCancelled;
// The bytes encode() gives for `text`, handed out a chunk at a time: the
// source for FileStore::replaceFrom. A Windows-1252 text is first read
// through once to learn whether it needs UTF-8. `text` must outlive the
// source. The source fails (ByteSource::failure) when `progress` stops it
// (kWriteCancelled) or the text cannot be read to its end.
std::unique_ptr<ByteSource> encoder(const TextSpans &text, const TextFormat &format, Progress progress = {});
// encoder + the store's streamed atomic replace: the same bytes as write()
// with the whole text, without holding them whole. On failure the previous
// file, if any, is unchanged, and the result says why.
SaveResult write(FileStore &store, const QString &path, const TextSpans &text, const TextFormat &format,
                 Progress progress = {});

// Splits LF-separated text into lines: a final LF makes no extra empty line;
// an empty text has no lines.
QStringList splitLines(const QString &text);

} // namespace TextFile
} // namespace glimmet
