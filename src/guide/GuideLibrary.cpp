#include "guide/GuideLibrary.h"

#include "guide/CrossFilePath.h"
#include "platform/TextFile.h"

namespace glimmet::guide {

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
    if (std::unique_ptr<FileReader> reader = store_.openRead(path)) {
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
