#include "guide/GuideLibrary.h"

#include "guide/CrossFilePath.h"
#include "platform/TextFile.h"

namespace glimmet::guide {

namespace {

// The bytes that hold "@database" in any decoding: a UTF-8 mark and nine
// characters of up to four bytes each.
constexpr qint64 kGuideHeadBytes = 3 + 9 * 4;

// Whether bytes that begin a file of `size` bytes can begin a guide in any
// of its decodings (UTF-16 after its mark, else UTF-8 or Windows-1252); only
// a cheap way to pass over texts and pictures before decoding them whole.
// `head` holds enough bytes for the word in any of them.
bool mayBeGuide(const QByteArray &head, qint64 size)
{
    const bool even = size % 2 == 0;
    const bool little = head.startsWith("\xFF\xFE");
    if (even && (little || head.startsWith("\xFE\xFF"))) {
        QString units;
        for (qsizetype i = 2; i + 1 < head.size(); i += 2) {
            const auto lo = uchar(head[little ? i : i + 1]);
            const auto hi = uchar(head[little ? i + 1 : i]);
            units.append(QChar(char16_t(hi << 8 | lo)));
        }
        return GuideDatabase::isGuideText(units);
    }
    // No byte of Windows-1252 outside ASCII folds to an ASCII letter, so
    // Latin-1 tells as well as it would.
    return GuideDatabase::isGuideText(QString::fromUtf8(head))
           || GuideDatabase::isGuideText(QString::fromLatin1(head));
}

// Reads the first `max` bytes of `reader` (fewer at its end), then goes back
// to its start; nothing when it cannot go back.
std::optional<QByteArray> peek(FileReader &reader, qint64 max)
{
    QByteArray head(qsizetype(max), Qt::Uninitialized);
    qint64 have = 0;
    while (have < max) {
        qint64 count = 0;
        const FileReader::Status s = reader.read(head.data() + have, max - have, count);
        if (s == FileReader::Status::Interrupted)
            continue;
        if (s != FileReader::Status::Data)
            break;
        have += count;
    }
    if (!reader.rewind())
        return std::nullopt;
    head.truncate(qsizetype(have));
    return head;
}

} // namespace

GuideLibrary::GuideLibrary(FileStore &store) : store_(store) {}

GuideLibrary::~GuideLibrary() = default;

std::shared_ptr<const GuideDatabase> GuideLibrary::open(const QString &path)
{
    const std::optional<FileStamp> stamp = store_.stamp(path);
    if (stamp) {
        const auto it = cache_.constFind(path);
        if (it != cache_.constEnd() && it->stamp == *stamp)
            return it->guide;
    }
    std::shared_ptr<const GuideDatabase> guide;
    std::unique_ptr<FileReader> reader = store_.openRead(path);
    // A text or a picture is told from a guide by its first bytes, not by
    // decoding all of it.
    std::optional<QByteArray> head = reader ? peek(*reader, kGuideHeadBytes) : std::nullopt;
    if (reader && !head) { // it could not go back: read it anew
        reader = store_.openRead(path);
        head = reader ? peek(*reader, kGuideHeadBytes) : std::nullopt;
    }
    if (head && mayBeGuide(*head, reader->sizeHint())) {
        if (std::optional<DecodedText> decoded = TextFile::decode(*reader)) {
            if (GuideDatabase::isGuideText(decoded->text))
                guide = std::make_shared<const GuideDatabase>(path, std::move(decoded->text));
        }
    }
    if (stamp)
        cache_.insert(path, Entry{*stamp, guide});
    else
        cache_.remove(path);
    return guide;
}

std::optional<QString> GuideLibrary::readText(const QString &path, qint64 maxBytes)
{
    const std::optional<FileStamp> stamp = store_.stamp(path);
    if (stamp && stamp->size > maxBytes)
        return std::nullopt;
    if (stamp) {
        const auto it = texts_.constFind(path);
        if (it != texts_.constEnd() && it->stamp == *stamp)
            return it->text;
    }
    std::optional<QString> text = readBoundedText(path, maxBytes);
    if (stamp && text) {
        if (texts_.size() >= kTextsKept)
            texts_.clear();
        texts_.insert(path, TextEntry{*stamp, *text});
    }
    return text;
}

std::optional<QString> GuideLibrary::readBoundedText(const QString &path, qint64 maxBytes)
{
    std::unique_ptr<FileReader> reader = store_.openRead(path);
    if (!reader || reader->sizeHint() > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        qint64 count = 0;
        const FileReader::Status s = reader->read(buffer, qint64(sizeof buffer), count);
        if (s == FileReader::Status::End)
            break;
        if (s == FileReader::Status::Interrupted)
            continue;
        if (s == FileReader::Status::Failed || bytes.size() + count > maxBytes)
            return std::nullopt;
        bytes.append(buffer, qsizetype(count));
    }
    return TextFile::decode(bytes).text;
}

bool GuideLibrary::isFile(const QString &path)
{
    if (store_.stamp(path))
        return true;
    return store_.openRead(path) != nullptr;
}

std::optional<QString> GuideLibrary::findFile(const QString &folder, const QString &name)
{
    const QString joined = folder + name;
    if (!name.isEmpty() && isFile(joined))
        return joined;
    return findNamedFile(store_, folder, name);
}

} // namespace glimmet::guide
