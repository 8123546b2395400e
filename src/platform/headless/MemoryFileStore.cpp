/*
 * Keeps files, folders, nodes and links in one sorted map, keyed by the path text once keyOf has
 * tidied it, so different spellings of a path meet the same entry. Calls that follow links first
 * pass the path through resolve, which puts link targets in until linkEnd finds no more, and look
 * the result up with entry. The counter writes_ numbers the writes of file content, and stamp
 * reports that number as the file's time. Bytes given out by openBytes are remembered weakly under
 * the same key, which is how an in-place write finds and flags them.
 */
#include "platform/headless/MemoryFileStore.h"

#include "platform/ByteArraySource.h"
#include "platform/BytesReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace glimmet {

namespace {

using Kind = MemoryFileStore::Entry::Kind;

// `path` as entries are kept under it: a run of "/" as one, no "/" at the
// end but for the root's. `folderOnly` is set when it ended in "/".
QString keyOf(const QString &path, bool *folderOnly = nullptr)
{
    QString key;
    key.reserve(path.size());
    // The test looks at what has been kept so far, so "/a//b/" becomes "/a/b/" here and "/a/b"
    // after the chop, with folderOnly true. Slashes alone become "/", whose size of 1 spares it
    // the chop and leaves folderOnly false.
    for (const QChar c : path) {
        if (c == QLatin1Char('/') && key.endsWith(QLatin1Char('/')))
            continue;
        key.append(c);
    }
    const bool slash = key.size() > 1 && key.endsWith(QLatin1Char('/'));
    if (slash)
        key.chop(1);
    if (folderOnly)
        *folderOnly = slash;
    return key;
}

// The folder a kept path lies in: "" (the current folder) for a path
// without "/", nothing for the root.
std::optional<QString> listedIn(const QString &key)
{
    // The root lies in no folder; an empty QString instead of nullopt would list it in the current
    // folder. Otherwise "/a/b" gives "/a", "/a" gives "/" and "a" gives "".
    if (key == QLatin1String("/"))
        return std::nullopt;
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : key.left(slash);
}

// Cuts the text as given, without keyOf. So "/a/b/" gives "/a/b", not "/a", and replaceFrom finds
// no folder there when asked to make a new file under a path that ends in "/".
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
        // The flag alternates: one call reports Interrupted and moves nothing, the next goes
        // through and clears it, so the read after that is interrupted again.
        if (fault_ == MemoryFileStore::Fault::ReadInterrupted && !interrupted_) {
            interrupted_ = true;
            return Status::Interrupted;
        }
        interrupted_ = false;
        // Position 0 is let through, so the caller has already taken some bytes when the failure
        // comes.
        if (fault_ == MemoryFileStore::Fault::ReadFails && position() > 0)
            return Status::Failed;
        return BytesReader::read(buffer, max, count);
    }

private:
    MemoryFileStore::Fault fault_;
    bool interrupted_ = false;
};

} // namespace

// A stored file's bytes as openBytes hands them out.
class MemoryFileStore::StoredBytes : public MemoryBytes {
public:
    using MemoryBytes::MemoryBytes;
    // Relaxed order is enough because the flag stands alone: the bytes themselves do not change
    // with it, so no other data has to become visible along with it.
    bool unchanged() const override { return !changed.load(std::memory_order_relaxed); }
    std::atomic<bool> changed{false};
};

void MemoryFileStore::addFile(const QString &path, const QByteArray &bytes, bool writable)
{
    Entry e;
    e.bytes = bytes;
    e.writable = writable;
    // Counting before storing makes the first write number 1. Adding a file over an old one gives
    // it a new stamp but does not flag bytes handed out earlier.
    e.written = ++writes_;
    entries_.insert(keyOf(path), e);
}

void MemoryFileStore::addFolder(const QString &path)
{
    Entry e;
    e.kind = Kind::Folder;
    entries_.insert(keyOf(path), e);
}

void MemoryFileStore::addNode(const QString &path, Entry::Kind kind)
{
    Entry e;
    e.kind = kind;
    entries_.insert(keyOf(path), e);
}

void MemoryFileStore::addLink(const QString &path, const QString &target)
{
    Entry e;
    e.kind = Kind::Link;
    e.target = target;
    entries_.insert(keyOf(path), e);
}

// The pointer leads into entries_, so use it before the store changes and do not keep it. A path
// ending in "/" still finds a link here, because only resolve can tell whether a folder stands
// behind it.
const MemoryFileStore::Entry *MemoryFileStore::entry(const QString &path) const
{
    bool folderOnly = false;
    const auto it = entries_.constFind(keyOf(path, &folderOnly));
    if (it == entries_.constEnd())
        return nullptr;
    if (folderOnly && it->kind != Kind::Folder && it->kind != Kind::Link)
        return nullptr;
    return &*it;
}

bool MemoryFileStore::remove(const QString &path)
{
    return entries_.remove(keyOf(path)) > 0;
}

QByteArray MemoryFileStore::bytes(const QString &path) const
{
    const Entry *e = entry(path);
    return e && e->kind == Kind::File ? e->bytes : QByteArray();
}

// The search starts at index 1 to pass over a root slash. With "/a/l/b" and a link at "/a/l" it
// returns 4, so the caller can split the path into the link and the rest, "/b". A final "/" makes
// the last name count as a folder on the way, so the loop looks at it even without `lastName`.
qsizetype MemoryFileStore::linkEnd(const QString &path, bool lastName) const
{
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const Entry *e = entry(path.left(slash));
        if (e && e->kind == Kind::Link)
            return slash;
    }
    if (!lastName || path.endsWith(QLatin1Char('/')))
        return -1;
    const Entry *e = entry(path);
    return e && e->kind == Kind::Link ? path.size() : -1;
}

QString MemoryFileStore::resolve(const QString &path, bool lastName) const
{
    QString p = path;
    // Each round follows one link and starts again from the front, since the target may itself run
    // through links. A path that needs 39 rounds still resolves, because the last round must find
    // no link; one that needs 40 is taken for a loop.
    for (int links = 0; links < 40; ++links) {
        const qsizetype end = linkEnd(p, lastName);
        if (end < 0)
            return p;
        p = entry(p.left(end))->target + p.mid(end);
    }
    return QString(); // a loop
}

std::unique_ptr<FileReader> MemoryFileStore::openRead(const QString &path)
{
    opened.append(path);
    const Entry *e = entry(resolve(path));
    if (!e || e->kind != Kind::File)
        return nullptr;
    // The reader keeps the bytes and the fault of this moment; a later replace or a change of
    // `fault` does not reach a reader that is already open.
    return std::make_unique<MemoryReader>(e->bytes, readChunk, fault);
}

SaveResult MemoryFileStore::replace(const QString &path, const QByteArray &bytes)
{
    ByteArraySource source(bytes);
    return replaceFrom(path, source);
}

SaveResult MemoryFileStore::replaceFrom(const QString &path, ByteSource &source)
{
    const QString target = resolve(path);
    const Entry *e = entry(target);
    // The second lookup leaves the last name unfollowed. If "/a/l" links to a missing "/a/gone",
    // `e` is null but the link itself is found, so nothing is created at the link's target.
    if (target.isEmpty() || (!e && entry(resolve(path, false)))) // a loop, a dangling link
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
    if (fault == Fault::NoSpace)
        return {QStringLiteral("No space left on device")};
    // An existing file passes this check, since it can be written in place without a temporary; a
    // new one has no such way out.
    if (fault == Fault::FolderRefusesTemporary && !e)
        return {QStringLiteral("Permission denied")};
    // Every byte is taken before anything changes (the source may read the
    // file itself), so a failing source leaves the file as it was.
    QByteArray bytes, chunk;
    while (source.next(chunk))
        bytes.append(chunk);
    if (!source.failure().isEmpty())
        return {source.failure()};
    if (fault == Fault::RenameRefused)
        return {QStringLiteral("Operation not permitted")};
    // Starting from the old entry keeps its other fields, such as `writable`; a new file takes the
    // defaults.
    Entry written = e ? *e : Entry();
    written.bytes = bytes;
    written.written = ++writes_;
    const QString key = keyOf(target);
    entries_.insert(key, written);
    if (fault == Fault::FolderRefusesTemporary)
        markChanged(key); // written in place
    return {};
}

bool MemoryFileStore::changeInPlace(const QString &path, const QByteArray &bytes)
{
    const QString key = keyOf(resolve(path));
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->kind != Kind::File)
        return false;
    // Only the entry's own QByteArray is exchanged. Holders of the old one share its data and go
    // on reading it, which is why they have to be told by the flag.
    it->bytes = bytes;
    it->written = ++writes_;
    markChanged(key);
    return true;
}

void MemoryFileStore::markChanged(const QString &key)
{
    const auto it = handedOut_.find(key);
    if (it == handedOut_.end())
        return;
    for (const std::weak_ptr<StoredBytes> &held : it->second) {
        if (const std::shared_ptr<StoredBytes> b = held.lock())
            b->changed.store(true, std::memory_order_relaxed);
    }
}

std::shared_ptr<const FileBytes> MemoryFileStore::openBytes(const QString &path)
{
    opened.append(path);
    const QString target = resolve(path);
    const Entry *e = entry(target);
    if (!e || e->kind != Kind::File || fault == Fault::ReadFails)
        return nullptr;
    auto b = std::make_shared<StoredBytes>(e->bytes);
    // Keyed by the resolved path, as in markChanged and liveBytes, so a file opened through a link
    // is found again under its own name. Dropping the expired pointers at each open keeps the list
    // from growing with every open.
    std::vector<std::weak_ptr<StoredBytes>> &held = handedOut_[keyOf(target)];
    held.erase(std::remove_if(held.begin(), held.end(), [](const auto &w) { return w.expired(); }), held.end());
    held.push_back(b);
    return b;
}

int MemoryFileStore::liveBytes(const QString &path) const
{
    const auto it = handedOut_.find(keyOf(resolve(path)));
    if (it == handedOut_.end())
        return 0;
    return int(std::count_if(it->second.begin(), it->second.end(), [](const auto &w) { return !w.expired(); }));
}

std::optional<FileStamp> MemoryFileStore::stamp(const QString &path)
{
    const Entry *e = entry(resolve(path));
    if (!e || e->kind != Kind::File)
        return std::nullopt;
    // The write number rises even when the same bytes are written again, so equal content still
    // gives a new stamp.
    return FileStamp{e->written, qint64(e->bytes.size())};
}

bool MemoryFileStore::entryExists(const QString &path)
{
    // The last name is not followed, so a dangling link counts as an entry here, while entryType
    // reports None for it.
    return entry(resolve(path, false)) != nullptr;
}

bool MemoryFileStore::makeFolders(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.isEmpty())
        return false;
    // The recursion climbs to the nearest entry that exists before anything is added. If that is
    // no folder, the call fails with nothing made; otherwise the folders are added from the top
    // down. In an empty store "/a/b" adds "/", "/a" and "/a/b" in that order.
    if (const Entry *e = entry(p))
        return e->kind == Kind::Folder;
    if (p != QLatin1String("/") && !makeFolders(folderOf(p)))
        return false;
    addFolder(p);
    return true;
}

FileStore::EntryType MemoryFileStore::entryType(const QString &path)
{
    const Entry *e = entry(resolve(path));
    if (!e)
        return EntryType::None;
    switch (e->kind) {
    case Kind::File:
        return EntryType::File;
    case Kind::Folder:
        return EntryType::Folder;
    case Kind::Device:
    case Kind::Fifo:
        return EntryType::Other;
    case Kind::Link: // resolve() ends at no link
        break;
    }
    return EntryType::None;
}

QStringList MemoryFileStore::folderNames(const QString &folder)
{
    QString listed; // "" is the current folder, always there
    if (!folder.isEmpty()) {
        const QString target = resolve(folder);
        if (entryType(target) != EntryType::Folder)
            return {};
        listed = keyOf(target);
    }
    QStringList names;
    // Every entry is compared, not only those near the folder. The map's key order gives the
    // sorted names, as all matches share the same text before the name. The root's nullopt equals
    // no folder, so it is never listed.
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        if (listedIn(it.key()) == listed)
            names.append(it.key().mid(it.key().lastIndexOf(QLatin1Char('/')) + 1));
    }
    return names;
}

} // namespace glimmet
