#include "platform/TextFile.h"

#include "platform/BytesReader.h"
#include "platform/LocalFileStore.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace glimmet::TextFile {

namespace {

using Encoding = TextFormat::Encoding;

// Larger files are refused like unreadable ones: a clear outcome instead of
// exhausting memory.
constexpr qint64 kMaxFileBytes = kMaxTextBytes;
// Bytes read at a time; even, so that UTF-16 code units never straddle two.
constexpr qint64 kChunkBytes = qint64(1) << 16;

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// One pass over the file in one encoding.
enum class Pass { Done, Failed, WrongEncoding };

// Fills `buffer` from the reader: `got` bytes, fewer than `max` only at the
// end of the file. Interrupted reads are tried again.
bool readFull(FileReader &reader, char *buffer, qint64 max, qint64 &got)
{
    got = 0;
    while (got < max) {
        qint64 n = 0;
        switch (reader.read(buffer + got, max - got, n)) {
        case FileReader::Status::Data:
            got += n;
            break;
        case FileReader::Status::Interrupted:
            break;
        case FileReader::Status::End:
            return true;
        case FileReader::Status::Failed:
            return false;
        }
    }
    return true;
}

// The text being decoded: grown as needed, trimmed at the end.
class Output {
public:
    // Room for `expectedUnits` at first, exactly: a string made to grow
    // would take more than the text needs.
    explicit Output(qint64 expectedUnits)
    {
        const qsizetype units = qsizetype(std::max<qint64>(expectedUnits, 0)) + 16;
        text_.reserve(units);
        text_.resize(units);
    }

    // Room for `more` code units at the end; write there, then commit().
    QChar *room(qsizetype more)
    {
        if (used_ + more > text_.size())
            text_.resize(std::max(used_ + more, text_.size() + text_.size() / 2));
        return text_.data() + used_;
    }
    void commit(const QChar *end) { used_ = end - text_.constData(); }
    void clear() { used_ = 0; }

    QString take()
    {
        text_.truncate(used_);
        // Far more room than text (a text of many multi-byte characters):
        // give the rest back.
        if (text_.capacity() - used_ > used_ / 4 + 4096)
            text_.squeeze();
        return std::move(text_);
    }

private:
    QString text_;
    qsizetype used_ = 0;
};

// The bytes 0x80 to 0x9F are the only ones whose Windows-1252 character
// differs from their Latin-1 one. Such a byte is 0x80 once its low five bits
// are cleared, which makes it a zero byte of `x`; the result is not zero
// exactly when one of the eight bytes in `word` is one (the test for a zero
// byte is exact for the word as a whole).
quint64 c1Bytes(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101u;
    const quint64 x = (word & (kOnes * 0xE0)) ^ (kOnes * 0x80);
    return (x - kOnes) & ~x & (kOnes * 0x80);
}

// Puts the Windows-1252 character of each byte 0x80 to 0x9F of `bytes` over
// its Latin-1 one in `out`, which holds the bytes' Latin-1 text. The bytes
// are tested 32 at a time; only a group that holds such a byte is mended
// byte by byte (the table gives every other byte its Latin-1 character).
void mendC1Bytes(QByteArrayView bytes, QChar *out, const std::array<char16_t, 256> &table)
{
    constexpr qsizetype kGroup = 32;
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        quint64 words[kGroup / 8];
        std::memcpy(words, in + i, sizeof words);
        if ((c1Bytes(words[0]) | c1Bytes(words[1]) | c1Bytes(words[2]) | c1Bytes(words[3])) == 0)
            continue;
        for (qsizetype k = i; k < i + kGroup; ++k)
            out[k] = QChar(table[in[k]]);
    }
    for (; i < n; ++i)
        out[i] = QChar(table[in[i]]);
}

// How many bytes of `bytes` end with a complete UTF-8 sequence: a sequence
// cut by the end of the buffer is left for the next read.
qsizetype completeUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const uchar b = uchar(bytes[i]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype need = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
        return i + need > n ? i : n;
    }
    return n;
}

class Decoding {
public:
    // The buffer is left uninitialised: only the got_ bytes read are used,
    // and a small file touches only the pages it fills.
    explicit Decoding(FileReader &reader) : reader_(reader), buffer_(new char[size_t(kChunkBytes) + 4]) {}

    std::optional<DecodedText> run()
    {
        DecodedText out;
        if (!fill(0))
            return std::nullopt;
        const QByteArrayView head(buffer_.get(), got_);
        Encoding encoding = Encoding::Utf8;
        if (head.startsWith("\xFF\xFE"))
            encoding = Encoding::Utf16LE;
        else if (head.startsWith("\xFE\xFF"))
            encoding = Encoding::Utf16BE;
        Output text(reader_.sizeHint() / (encoding == Encoding::Utf8 ? 1 : 2));

        for (;;) {
            const Pass pass = encoding == Encoding::Windows1252 ? windows1252(text)
                              : encoding == Encoding::Utf8      ? utf8(text, out.format.bom)
                                                                : utf16(text, encoding == Encoding::Utf16LE);
            if (pass == Pass::Failed)
                return std::nullopt;
            if (pass == Pass::Done)
                break;
            // Not this encoding after all: from the start as Windows-1252.
            // UTF-16 bytes that fail start with FF or FE, never valid UTF-8.
            encoding = Encoding::Windows1252;
            out.format.bom = false;
            text.clear();
            total_ = 0;
            if (!reader_.rewind() || !fill(0))
                return std::nullopt;
        }
        out.format.encoding = encoding;
        if (encoding != Encoding::Utf8 && encoding != Encoding::Windows1252)
            out.format.bom = true;
        out.text = text.take();
        return out;
    }

private:
    // Reads the next chunk behind the last `keep` bytes of the buffer, which
    // move to its start. Sets got_ and atEnd_.
    bool fill(qint64 keep)
    {
        std::memmove(buffer_.get(), buffer_.get() + got_ - keep, size_t(keep));
        qint64 more = 0;
        if (!readFull(reader_, buffer_.get() + keep, kChunkBytes, more))
            return false;
        total_ += more;
        got_ = keep + more;
        atEnd_ = more < kChunkBytes;
        tooLarge_ = total_ > kMaxFileBytes; // the file grew while it was read
        return !tooLarge_;
    }

    // Each pass starts with the file's first chunk in the buffer.
    Pass utf8(Output &text, bool &bom)
    {
        // Stateless: each call decodes whole sequences only, and a sequence
        // cut off by the end of the file is an error. A BOM past the first
        // is text.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        bom = QByteArrayView(buffer_.get(), got_).startsWith(QByteArrayView(kUtf8Bom));
        qsizetype start = bom ? 3 : 0;
        for (;;) {
            const QByteArrayView bytes(buffer_.get() + start, got_ - start);
            const qsizetype whole = atEnd_ ? bytes.size() : completeUtf8(bytes);
            const QByteArrayView part = bytes.first(whole);
            text.commit(decoder.appendToBuffer(text.room(decoder.requiredSpace(part.size())), part));
            if (decoder.hasError())
                return Pass::WrongEncoding;
            if (atEnd_)
                return Pass::Done;
            if (!fill(bytes.size() - whole))
                return Pass::Failed;
            start = 0;
        }
    }

    // Windows-1252 is Latin-1 but for the bytes 0x80 to 0x9F: the chunk is
    // decoded as Latin-1 by the system's converter, then those bytes are
    // mended from the table.
    Pass windows1252(Output &text)
    {
        const std::array<char16_t, 256> &table = windows1252Table();
        QStringDecoder latin1(QStringDecoder::Latin1, QStringConverter::Flag::Stateless);
        for (;;) {
            const QByteArrayView bytes(buffer_.get(), got_);
            QChar *const out = text.room(got_);
            QChar *const end = latin1.appendToBuffer(out, bytes);
            mendC1Bytes(bytes, out, table);
            text.commit(end);
            if (atEnd_)
                return Pass::Done;
            if (!fill(0))
                return Pass::Failed;
        }
    }

    // The byte-order mark is dropped; an odd number of bytes is no UTF-16.
    Pass utf16(Output &text, bool littleEndian)
    {
        qsizetype start = 2;
        for (;;) {
            const qsizetype n = got_ - start;
            if (n % 2 != 0)
                return Pass::WrongEncoding; // only the last chunk can be odd
            const uchar *in = reinterpret_cast<const uchar *>(buffer_.get()) + start;
            QChar *out = text.room(n / 2);
            for (qsizetype i = 0; i < n; i += 2)
                *out++ = QChar(littleEndian ? char16_t(in[i] | in[i + 1] << 8) : char16_t(in[i] << 8 | in[i + 1]));
            text.commit(out);
            if (atEnd_)
                return Pass::Done;
            if (!fill(0))
                return Pass::Failed;
            start = 0;
        }
    }

    FileReader &reader_;
    std::unique_ptr<char[]> buffer_;
    qint64 got_ = 0;    // bytes in the buffer
    bool atEnd_ = false; // the buffer holds the file's last bytes
    qint64 total_ = 0;  // bytes read in this pass
    bool tooLarge_ = false; // the pass read past kMaxFileBytes

public:
    bool tooLarge() const { return tooLarge_; }
};

// The first line end found: a CR in front of the first LF decides.
TextFormat::LineEnd firstLineEnd(QStringView text)
{
    const qsizetype lf = text.indexOf(u'\n');
    const qsizetype cr = (lf < 0 ? text : text.first(lf)).indexOf(u'\r');
    if (cr < 0)
        return TextFormat::LineEnd::LF;
    return cr + 1 < text.size() && text[cr + 1] == u'\n' ? TextFormat::LineEnd::CRLF : TextFormat::LineEnd::CR;
}

// CR LF and lone CR become LF, in one pass: the text between two CRs is
// found by the system's scan and moved down as a whole.
void normaliseLineEnds(QString &text)
{
    qsizetype in = text.indexOf(QLatin1Char('\r'));
    if (in < 0)
        return;
    QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype out = in;
    while (in < size) { // a CR stands at `in`
        data[out++] = QLatin1Char('\n');
        ++in;
        if (in < size && data[in] == QLatin1Char('\n'))
            ++in;
        const qsizetype cr = QStringView(data + in, size - in).indexOf(u'\r');
        const qsizetype run = cr < 0 ? size - in : cr;
        std::memmove(data + out, data + in, size_t(run) * sizeof(QChar));
        out += run;
        in += run;
    }
    text.truncate(out);
}

QByteArray encodeUtf16(const QString &text, bool littleEndian)
{
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    auto put = [&out, littleEndian](char16_t u) {
        *out++ = uchar(littleEndian ? u & 0xFF : u >> 8);
        *out++ = uchar(littleEndian ? u >> 8 : u & 0xFF);
    };
    put(0xFEFF);
    for (QChar c : text)
        put(c.unicode());
    return bytes;
}

} // namespace

bool isRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    return ::stat(NativePath::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<DecodedText> decode(FileReader &reader, ReadFailure *failure)
{
    const auto fail = [failure](ReadFailure why) {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    if (reader.sizeHint() > kMaxFileBytes)
        return fail(ReadFailure::TooLarge);
    Decoding decoding(reader);
    std::optional<DecodedText> out = decoding.run();
    if (!out)
        return fail(decoding.tooLarge() ? ReadFailure::TooLarge : ReadFailure::Unreadable);
    out->format.lineEnd = firstLineEnd(out->text);
    normaliseLineEnds(out->text);
    return out;
}

DecodedText decode(const QByteArray &bytes)
{
    BytesReader reader(bytes);
    std::optional<DecodedText> out = decode(reader);
    return out ? std::move(*out) : DecodedText{};
}

QByteArray encode(const QString &text, const TextFormat &format)
{
    QString withEnds = text;
    if (format.lineEnd == TextFormat::LineEnd::CRLF)
        withEnds.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (format.lineEnd == TextFormat::LineEnd::CR)
        withEnds.replace(QLatin1Char('\n'), QLatin1Char('\r'));

    switch (format.encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return encodeUtf16(withEnds, format.encoding == Encoding::Utf16LE);
    case Encoding::Windows1252: {
        QStringEncoder cp1252("windows-1252");
        QByteArray bytes = cp1252.encode(withEnds);
        if (!cp1252.hasError())
            return bytes;
        // A character Windows-1252 cannot hold: UTF-8 keeps it.
        break;
    }
    case Encoding::Utf8:
        break;
    }
    QByteArray bytes = format.bom ? kUtf8Bom : QByteArray();
    bytes += withEnds.toUtf8();
    return bytes;
}

std::optional<DecodedText> read(FileStore &store, const QString &path, ReadFailure *failure)
{
    std::unique_ptr<FileReader> reader = store.openRead(path);
    if (!reader) {
        if (failure)
            *failure = ReadFailure::Unreadable;
        return std::nullopt;
    }
    return decode(*reader, failure);
}

std::unique_ptr<DecodedTextStream> openStream(FileStore &store, const QString &path)
{
    std::optional<DecodedText> decoded = read(store, path);
    if (!decoded)
        return nullptr;
    return std::make_unique<DecodedTextStream>(std::move(decoded->text));
}

std::optional<DecodedText> read(const QString &path)
{
    LocalFileStore store;
    return read(store, path);
}

SaveResult write(FileStore &store, const QString &path, const QString &text, const TextFormat &format)
{
    return store.replace(path, encode(text, format));
}

const QString kWriteCancelled = QStringLiteral("The save was cancelled.");

namespace {

// The line ends of `units` (LF) as `lineEnd`.
void applyLineEnds(QString &units, TextFormat::LineEnd lineEnd)
{
    if (lineEnd == TextFormat::LineEnd::CRLF)
        units.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (lineEnd == TextFormat::LineEnd::CR)
        units.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

QByteArray utf16Units(QStringView units, bool littleEndian)
{
    QByteArray bytes(units.size() * 2, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    for (QChar c : units) {
        const char16_t u = c.unicode();
        *out++ = uchar(littleEndian ? u & 0xFF : u >> 8);
        *out++ = uchar(littleEndian ? u >> 8 : u & 0xFF);
    }
    return bytes;
}

// encode() a window of kEncodeUnits at a time. A surrogate pair cut by a
// window's end is held back for the next, so each window encodes as the
// whole text would.
class SpanEncoder : public ByteSource {
public:
    SpanEncoder(const TextSpans &text, const TextFormat &format, Progress progress)
        : text_(text), format_(format), progress_(std::move(progress)), length_(text.length())
    {
    }

    bool next(QByteArray &chunk) override
    {
        chunk.clear();
        if (!failure_.isEmpty() || (!started_ && !start(chunk)))
            return false;
        QString units;
        while (chunk.isEmpty() && window(units)) {
            applyLineEnds(units, format_.lineEnd);
            chunk = encodeWindow(units);
            if (!report(pos_)) {
                chunk.clear();
                return false;
            }
        }
        if (!failure_.isEmpty())
            chunk.clear();
        return !chunk.isEmpty();
    }

    QString failure() const override { return failure_; }

private:
    // Decides the encoding (a first pass for Windows-1252) and puts the
    // byte-order mark into `chunk`.
    bool start(QByteArray &chunk)
    {
        started_ = true;
        encoding_ = format_.encoding;
        if (encoding_ == Encoding::Windows1252) {
            passes_ = 2;
            if (!windows1252Holds())
                encoding_ = Encoding::Utf8;
            if (!failure_.isEmpty())
                return false;
            pass_ = 1;
            pos_ = 0;
            carry_ = QString();
        }
        if (encoding_ == Encoding::Utf16LE)
            chunk = QByteArray("\xFF\xFE", 2);
        else if (encoding_ == Encoding::Utf16BE)
            chunk = QByteArray("\xFE\xFF", 2);
        else if (encoding_ == Encoding::Utf8 && format_.bom)
            chunk = kUtf8Bom;
        return true;
    }

    // The first pass: whether Windows-1252 holds every character.
    bool windows1252Holds()
    {
        QStringEncoder cp1252("windows-1252");
        QString units;
        while (window(units)) {
            // The encoder works when its result is taken.
            const QByteArray encoded = cp1252.encode(units);
            if (cp1252.hasError())
                return false;
            if (!report(pos_))
                return false;
        }
        return true;
    }

    // The next window's units into `units`; false at the end or on a
    // failure.
    bool window(QString &units)
    {
        units = carry_;
        carry_ = QString();
        if (pos_ >= length_)
            return !units.isEmpty();
        const qint64 n = std::min(kEncodeUnits, length_ - pos_);
        const bool read = text_.read(pos_, n, [&units](QStringView span) {
            units.append(span);
            return true;
        });
        pos_ += n;
        if (!read) {
            failure_ = QStringLiteral("The text could not be read to its end.");
            return false;
        }
        if (pos_ < length_ && !units.isEmpty() && units.back().isHighSurrogate()) {
            carry_ = units.back();
            units.chop(1);
        }
        return true;
    }

    QByteArray encodeWindow(const QString &units)
    {
        switch (encoding_) {
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            return utf16Units(units, encoding_ == Encoding::Utf16LE);
        case Encoding::Windows1252:
            return cp1252_.encode(units);
        case Encoding::Utf8:
            break;
        }
        return units.toUtf8();
    }

    // Tells the progress; false (and the failure) when it stops.
    bool report(qint64 pos)
    {
        if (!progress_)
            return true;
        const double done = length_ > 0 ? double(pos) / double(length_) : 1.0;
        if (progress_((pass_ + done) / passes_))
            return true;
        failure_ = kWriteCancelled;
        return false;
    }

    const TextSpans &text_;
    const TextFormat format_;
    const Progress progress_;
    const qint64 length_;
    Encoding encoding_ = Encoding::Utf8;
    QStringEncoder cp1252_{"windows-1252"};
    bool started_ = false;
    int pass_ = 0;
    int passes_ = 1;
    qint64 pos_ = 0;
    QString carry_; // a high surrogate held back from the last window
    QString failure_;
};

} // namespace

std::unique_ptr<ByteSource> encoder(const TextSpans &text, const TextFormat &format, Progress progress)
{
    return std::make_unique<SpanEncoder>(text, format, std::move(progress));
}

SaveResult write(FileStore &store, const QString &path, const TextSpans &text, const TextFormat &format,
                 Progress progress)
{
    std::unique_ptr<ByteSource> source = encoder(text, format, std::move(progress));
    return store.replaceFrom(path, *source);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const std::array<char16_t, 256> &windows1252Table()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        const QString chars = QStringDecoder("windows-1252").decode(bytes);
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = chars.size() == 256 ? chars[b].unicode() : char16_t(b);
        return t;
    }();
    return table;
}

} // namespace glimmet::TextFile
