// Plain-text files as the viewer reads and writes them.
//
// Reading: only regular files (after following symbolic links) are read; a
// directory, device, FIFO or socket fails like a missing file, so no path can
// block the program. A path is asked for under its UTF-8 bytes, else its
// Latin-1 bytes (NativePath). The bytes are decoded as UTF-8 when they are valid UTF-8
// (a leading byte-order mark is dropped and remembered), otherwise as
// Windows-1252, whose five undefined bytes 0x81 0x8D 0x8F 0x90 0x9D become
// U+0081 U+008D U+008F U+0090 U+009D: every byte sequence decodes. Line ends
// (CR LF, LF, lone CR) become LF; the first line end decides the style that
// is remembered for writing.
//
// Writing: LF becomes the remembered line end, the text is encoded in the
// remembered encoding (UTF-8 when Windows-1252 cannot hold a character), a
// remembered BOM is written first, and the file is replaced atomically
// (QSaveFile: a temporary file beside the target renamed over it, permission
// bits kept), so a failed write leaves the old file whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace glimmet {

struct TextFormat {
    enum class Encoding { Utf8, Windows1252 };
    enum class LineEnd { LF, CRLF, CR };
    Encoding encoding = Encoding::Utf8; // new documents: UTF-8
    bool bom = false;                   // new documents: no BOM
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

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<QByteArray> readRegularFile(const QString &path);
// Whether `path` names a regular file (after following symbolic links).
bool isRegularFile(const QString &path);

// Decodes bytes by the rules above. Never fails.
DecodedText decode(const QByteArray &bytes);
// Encodes text (LF line ends) in `format`; falls back to UTF-8 when the
// format is Windows-1252 and the text holds a character it lacks.
QByteArray encode(const QString &text, const TextFormat &format);

// readRegularFile + decode.
std::optional<DecodedText> read(const QString &path);
// encode + atomic replace. False when the file could not be written; the
// previous file, if any, is then unchanged.
bool write(const QString &path, const QString &text, const TextFormat &format);

// Splits LF-separated text into lines: a final LF makes no extra empty line;
// an empty text has no lines.
QStringList splitLines(const QString &text);

} // namespace TextFile
} // namespace glimmet
