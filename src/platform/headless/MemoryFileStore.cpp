#include "platform/headless/MemoryFileStore.h"

#include "platform/BytesReader.h"

#include <algorithm>
#include <cstring>

namespace glimmet {

namespace {

using Kind = MemoryFileStore::Entry::Kind;

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// A stored file, failing as its fault says.
class MemoryReader : public BytesReader {
public:
    MemoryReader(QByteArray bytes, qint64 chunk, MemoryFileStore::Fault fault)
        : BytesReader(std::move(bytes), chunk), fault_(fault)
    {
    }

    Status read(char *buffer, qint64 max, qint64 &count) override
    {
        if (fault_ == MemoryFileStore::Fault::ReadInterrupted && !interrupted_) {
            interrupted_ = true;
            return Status::Interrupted;
        }
        interrupted_ = false;
        if (fault_ == MemoryFileStore::Fault::ReadFails && position() > 0)
            return Status::Failed;
        return BytesReader::read(buffer, max, count);
    }

private:
    MemoryFileStore::Fault fault_;
    bool interrupted_ = false;
};

} // namespace

void MemoryFileStore::addFile(const QString &path, const QByteArray &bytes, bool writable)
{
    Entry e;
    e.bytes = bytes;
    e.writable = writable;
    e.written = ++writes_;
    entries_.insert(path, e);
}

void MemoryFileStore::addFolder(const QString &path)
{
    Entry e;
    e.kind = Kind::Folder;
    entries_.insert(path, e);
}

void MemoryFileStore::addNode(const QString &path, Entry::Kind kind)
{
    Entry e;
    e.kind = kind;
    entries_.insert(path, e);
}

void MemoryFileStore::addLink(const QString &path, const QString &target)
{
    Entry e;
    e.kind = Kind::Link;
    e.target = target;
    entries_.insert(path, e);
}

const MemoryFileStore::Entry *MemoryFileStore::entry(const QString &path) const
{
    const auto it = entries_.constFind(path);
    return it == entries_.constEnd() ? nullptr : &*it;
}

QByteArray MemoryFileStore::bytes(const QString &path) const
{
    const Entry *e = entry(path);
    return e && e->kind == Kind::File ? e->bytes : QByteArray();
}

QString MemoryFileStore::resolve(const QString &path) const
{
    QString p = path;
    for (int depth = 0; depth < 40; ++depth) {
        const Entry *e = entry(p);
        if (!e || e->kind != Kind::Link)
            return p;
        p = e->target;
    }
    return QString(); // a loop
}

std::unique_ptr<FileReader> MemoryFileStore::openRead(const QString &path)
{
    const Entry *e = entry(resolve(path));
    if (!e || e->kind != Kind::File)
        return nullptr;
    return std::make_unique<MemoryReader>(e->bytes, readChunk, fault);
}

SaveResult MemoryFileStore::replace(const QString &path, const QByteArray &bytes)
{
    const QString target = resolve(path);
    const Entry *e = entry(target);
    if (target.isEmpty() || (!e && entry(path))) // a loop, a dangling link
        return {QStringLiteral("No such file or directory")};
    if (e && e->kind == Kind::Folder)
        return {QStringLiteral("Is a directory")};
    if (e && e->kind != Kind::File)
        return {QStringLiteral("Not a regular file")};
    if (!e) {
        const Entry *folder = entry(folderOf(target));
        if (!folder || folder->kind != Kind::Folder)
            return {QStringLiteral("No such file or directory")};
    }
    if (e && !e->writable)
        return {QStringLiteral("Permission denied")};
    switch (fault) {
    case Fault::NoSpace:
        return {QStringLiteral("No space left on device")};
    case Fault::RenameRefused:
        return {QStringLiteral("Operation not permitted")};
    case Fault::FolderRefusesTemporary:
        if (!e)
            return {QStringLiteral("Permission denied")};
        break; // the existing file is written in place
    default:
        break;
    }
    Entry written = e ? *e : Entry();
    written.bytes = bytes;
    written.written = ++writes_;
    entries_.insert(target, written);
    return {};
}

std::optional<FileStamp> MemoryFileStore::stamp(const QString &path)
{
    const Entry *e = entry(resolve(path));
    if (!e || e->kind != Kind::File)
        return std::nullopt;
    return FileStamp{e->written, qint64(e->bytes.size())};
}

QStringList MemoryFileStore::folderNames(const QString &folder)
{
    const QString prefix = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList names;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('/')))
            names.append(rest);
    }
    return names;
}

bool MemoryFileStore::entryExists(const QString &path)
{
    return entry(path) != nullptr;
}

bool MemoryFileStore::makeFolders(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.isEmpty())
        return false;
    if (const Entry *e = entry(p))
        return e->kind == Kind::Folder;
    if (p != QLatin1String("/") && !makeFolders(folderOf(p)))
        return false;
    addFolder(p);
    return true;
}

} // namespace glimmet
