// A plain TextDocument: the known text is held decoded in one string, with
// the edits made in it; the original's bytes are decoded a step at a time
// as the index grows, by TextFile's rules.
#include "app/TextDocument.h"

#include "app/TextBox.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace glimmet {

namespace {

using Encoding = TextFormat::Encoding;

// Code units handed to a sink at a time.
constexpr qint64 kSpanUnits = 128 * 1024;

// What each byte is in Windows-1252 (the five undefined bytes become the
// C1 controls of the same number), taken once from the system's codec.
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

// How many bytes of `bytes` end with a complete UTF-8 sequence.
qint64 completeUtf8(const char *bytes, qint64 n)
{
    for (qint64 i = n - 1; i >= 0 && i >= n - 4; --i) {
        const uchar b = uchar(bytes[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qint64 need = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
        return i + need > n ? i : n;
    }
    return n;
}

// CR LF and lone CR become LF; `raw` never ends with a CR that a LF in the
// next step could follow.
void normaliseLineEnds(QString &raw)
{
    qsizetype in = raw.indexOf(QLatin1Char('\r'));
    if (in < 0)
        return;
    QChar *d = raw.data();
    const qsizetype n = raw.size();
    qsizetype out = in;
    for (; in < n; ++in) {
        if (d[in] != QLatin1Char('\r')) {
            d[out++] = d[in];
            continue;
        }
        d[out++] = QLatin1Char('\n');
        if (in + 1 < n && d[in + 1] == QLatin1Char('\n'))
            ++in;
    }
    raw.truncate(out);
}

// A copy of some units.
class StringSpans : public TextSpans {
public:
    explicit StringSpans(QString text) : text_(std::move(text)) {}
    qint64 length() const override { return text_.size(); }
    bool read(qint64 pos, qint64 n, const Sink &sink) const override;

private:
    QString text_;
};

bool readString(const QString &text, qint64 pos, qint64 n, const TextSpans::Sink &sink)
{
    pos = std::clamp<qint64>(pos, 0, text.size());
    const qint64 end = pos + std::clamp<qint64>(n, 0, text.size() - pos);
    while (pos < end) {
        qint64 cut = std::min(end, pos + kSpanUnits);
        if (cut < end && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
            --cut;
        if (!sink(QStringView(text).mid(pos, cut - pos)))
            return false;
        pos = cut;
    }
    return true;
}

bool StringSpans::read(qint64 pos, qint64 n, const Sink &sink) const
{
    return readString(text_, pos, n, sink);
}

} // namespace

struct TextDocument::Impl {
    std::shared_ptr<const FileBytes> bytes; // null for a text set whole
    qint64 total = 0;                       // bytes of the original
    qint64 indexed = 0;                     // bytes indexed
    qint64 decoded = 0;                     // bytes whose units are in `text`
    QString text;
    TextFormat format;
    bool lineEndFound = false;
    quint64 generation = 0; // bumped when the text is decoded anew

    const char *data() const { return bytes->data(); }
    void start();
    Step indexTo(qint64 end);
    // The units of the bytes [from, to); nothing when they are not valid
    // UTF-8 (in a UTF-8 text).
    std::optional<QString> decodeRange(qint64 from, qint64 to) const;
    qint64 unitBytes() const
    {
        return format.encoding == Encoding::Utf16LE || format.encoding == Encoding::Utf16BE ? 2 : 1;
    }
    // Whether the last unit of the bytes [from, to) is a CR.
    bool endsWithCr(qint64 from, qint64 to) const
    {
        const qint64 unit = unitBytes();
        if (to - unit < from)
            return false;
        const char *u = data() + to - unit;
        if (unit == 1)
            return u[0] == '\r';
        return format.encoding == Encoding::Utf16LE ? u[0] == '\r' && u[1] == 0 : u[0] == 0 && u[1] == '\r';
    }
    void noteLineEnd(QStringView raw);
};

struct ScanResult : TextDocument::ScanPart {
    const void *owner = nullptr;
    quint64 generation = 0;
    qint64 to = 0;
};

namespace {

class ByteScan : public TextDocument::Scan {
public:
    ByteScan(const void *owner, quint64 generation, qint64 from, qint64 total)
        : owner_(owner), generation_(generation), pos_(from), total_(total)
    {
    }
    std::unique_ptr<TextDocument::ScanPart> next(qint64 bytes, const std::atomic<bool> *cancel) override
    {
        if (pos_ >= total_ || (cancel && cancel->load()))
            return nullptr;
        const qint64 chunks = std::max<qint64>(1, (bytes + TextDocument::kIndexChunk - 1) / TextDocument::kIndexChunk);
        pos_ = std::min(total_, pos_ + chunks * TextDocument::kIndexChunk);
        auto part = std::make_unique<ScanResult>();
        part->owner = owner_;
        part->generation = generation_;
        part->to = pos_;
        return part;
    }

private:
    const void *owner_;
    quint64 generation_;
    qint64 pos_;
    qint64 total_;
};

} // namespace

void TextDocument::Impl::start()
{
    const QByteArrayView head(data(), std::min<qint64>(total, 3));
    if (total % 2 == 0 && head.startsWith("\xFF\xFE")) {
        format = {Encoding::Utf16LE, true, TextFormat::LineEnd::LF};
        decoded = 2;
    } else if (total % 2 == 0 && head.startsWith("\xFE\xFF")) {
        format = {Encoding::Utf16BE, true, TextFormat::LineEnd::LF};
        decoded = 2;
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        format = {Encoding::Utf8, true, TextFormat::LineEnd::LF};
        decoded = 3;
    }
}

std::optional<QString> TextDocument::Impl::decodeRange(qint64 from, qint64 to) const
{
    const char *in = data() + from;
    const qint64 n = to - from;
    QString out;
    switch (format.encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = format.encoding == Encoding::Utf16LE;
        out.resize(qsizetype(n / 2));
        const uchar *u = reinterpret_cast<const uchar *>(in);
        for (qint64 i = 0; i + 1 < n; i += 2)
            out[qsizetype(i / 2)] = QChar(le ? char16_t(u[i] | u[i + 1] << 8) : char16_t(u[i] << 8 | u[i + 1]));
        break;
    }
    case Encoding::Windows1252: {
        const std::array<char16_t, 256> &table = windows1252Table();
        out.resize(qsizetype(n));
        for (qint64 i = 0; i < n; ++i)
            out[qsizetype(i)] = QChar(table[uchar(in[i])]);
        break;
    }
    case Encoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        out = decoder.decode(QByteArrayView(in, qsizetype(n)));
        if (decoder.hasError())
            return std::nullopt;
        break;
    }
    }
    return out;
}

void TextDocument::Impl::noteLineEnd(QStringView raw)
{
    if (lineEndFound)
        return;
    const qsizetype lf = raw.indexOf(u'\n');
    const qsizetype cr = (lf < 0 ? raw : raw.first(lf)).indexOf(u'\r');
    if (cr < 0 && lf < 0)
        return;
    lineEndFound = true;
    format.lineEnd = cr < 0                                                 ? TextFormat::LineEnd::LF
                     : cr + 1 < raw.size() && raw[cr + 1] == u'\n' ? TextFormat::LineEnd::CRLF
                                                                          : TextFormat::LineEnd::CR;
}

TextDocument::Step TextDocument::Impl::indexTo(qint64 end)
{
    Step step;
    end = std::min(end, total);
    if (end <= indexed)
        return step;
    step.oldLength = text.size();
    indexed = end;
    // The units of the bytes [decoded, stop): a UTF-8 sequence or a CR cut
    // by the end waits for the next step.
    qint64 stop = end;
    if (stop < total && format.encoding == Encoding::Utf8)
        stop = decoded + completeUtf8(data() + decoded, stop - decoded);
    if (stop < total && endsWithCr(decoded, stop))
        stop -= unitBytes();
    std::optional<QString> raw = decodeRange(decoded, stop);
    if (raw) {
        step.kind = Step::Kind::Grown;
    } else {
        // Not UTF-8 after all: everything from the first byte is
        // Windows-1252.
        format.encoding = Encoding::Windows1252;
        format.bom = false;
        lineEndFound = false;
        ++generation;
        text.clear();
        stop = end < total && endsWithCr(0, end) ? end - 1 : end;
        raw = decodeRange(0, stop);
        step.kind = Step::Kind::Redecoded;
    }
    noteLineEnd(*raw);
    normaliseLineEnds(*raw);
    text.append(*raw);
    decoded = stop;
    return step;
}

TextDocument::TextDocument() : d_(std::make_shared<Impl>()) {}

TextDocument::TextDocument(const QString &text, const TextFormat &format) : d_(std::make_shared<Impl>())
{
    d_->text = text;
    d_->format = format;
}

TextDocument::TextDocument(std::shared_ptr<const FileBytes> bytes, qint64 firstBytes) : d_(std::make_shared<Impl>())
{
    d_->bytes = std::move(bytes);
    d_->total = d_->bytes->size();
    d_->start();
    if (firstBytes > 0)
        indexMore(firstBytes);
}

bool TextDocument::indexComplete() const
{
    return d_->indexed >= d_->total;
}

qint64 TextDocument::indexedBytes() const
{
    return d_->indexed;
}

qint64 TextDocument::totalBytes() const
{
    return d_->total;
}

TextDocument::Step TextDocument::indexMore(qint64 bytes)
{
    const qint64 chunks = std::max<qint64>(1, (bytes + kIndexChunk - 1) / kIndexChunk);
    const qint64 room = d_->total - d_->indexed;
    return d_->indexTo(d_->indexed + std::min(room, chunks * kIndexChunk));
}

TextDocument::Step TextDocument::indexAll()
{
    return d_->indexTo(d_->total);
}

std::unique_ptr<TextDocument::Scan> TextDocument::startScan() const
{
    return std::make_unique<ByteScan>(d_.get(), d_->generation, d_->indexed, d_->total);
}

TextDocument::Step TextDocument::applyScan(std::unique_ptr<ScanPart> part)
{
    const auto *found = dynamic_cast<const ScanResult *>(part.get());
    if (!found || found->owner != d_.get() || found->generation != d_->generation)
        return {};
    return d_->indexTo(found->to);
}

qint64 TextDocument::length() const
{
    return d_->text.size();
}

QChar TextDocument::charAt(qint64 pos) const
{
    return d_->text.at(qsizetype(pos));
}

QString TextDocument::mid(qint64 pos, qint64 n) const
{
    pos = std::clamp<qint64>(pos, 0, length());
    return d_->text.mid(qsizetype(pos), qsizetype(std::clamp<qint64>(n, 0, length() - pos)));
}

bool TextDocument::read(qint64 pos, qint64 n, const TextSpans::Sink &sink) const
{
    return readString(d_->text, pos, n, sink);
}

QString TextDocument::toString() const
{
    return d_->text;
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
    pos = std::clamp<qint64>(pos, 0, length());
    removed = std::clamp<qint64>(removed, 0, length() - pos);
    d_->text.replace(qsizetype(pos), qsizetype(removed), inserted.data(), inserted.size());
}

qint64 TextDocument::find(QStringView what, qint64 start, const std::atomic<bool> *cancel) const
{
    if (cancel && cancel->load())
        return -1;
    return findIgnoringCase(d_->text, what, start);
}

std::shared_ptr<const TextSpans> TextDocument::snapshot(qint64 pos, qint64 n) const
{
    return std::make_shared<StringSpans>(mid(pos, n));
}

bool TextDocument::sourceUnchanged() const
{
    return !d_->bytes || d_->bytes->unchanged();
}

void TextDocument::detachSource()
{
    if (!d_->bytes)
        return;
    d_->bytes = std::make_shared<MemoryBytes>(QByteArray(d_->bytes->data(), qsizetype(d_->bytes->size())));
    d_->indexTo(d_->total);
}

const std::shared_ptr<const FileBytes> &TextDocument::source() const
{
    return d_->bytes;
}

} // namespace glimmet
