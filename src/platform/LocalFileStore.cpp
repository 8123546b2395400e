#include "platform/LocalFileStore.h"

#include "platform/ByteArraySource.h"
#include "platform/MappedBytes.h"
#include "platform/NativePath.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimmet {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString kNotARegularFile = QStringLiteral("Not a regular file");

int openRetrying(const char *path, int flags)
{
    int fd;
    do
        fd = ::open(path, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all of `bytes`, going on after short writes and signals. 0 or the
// error number.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// Writes every chunk of `source`: empty, or why it failed (the source's
// own words when it failed).
QString writeSource(int fd, ByteSource &source)
{
    QByteArray chunk;
    while (source.next(chunk)) {
        if (const int error = writeAll(fd, chunk))
            return systemReason(error);
    }
    return source.failure();
}

// All of `source`'s bytes in memory: empty `reason` when they all came.
struct Gathered {
    QByteArray bytes;
    QString reason;
};

Gathered gather(ByteSource &source)
{
    Gathered g;
    try {
        QByteArray chunk;
        while (source.next(chunk))
            g.bytes.append(chunk);
    } catch (const std::bad_alloc &) {
        g.bytes.clear();
        g.reason = systemReason(ENOMEM);
        return g;
    }
    g.reason = source.failure();
    return g;
}

int syncRetrying(int fd)
{
    int r;
    do
        r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

class LocalReader : public FileReader {
public:
    LocalReader(int fd, qint64 size) : fd_(fd), size_(size) {}
    ~LocalReader() override { ::close(fd_); }

    Status read(char *buffer, qint64 max, qint64 &count) override
    {
        const ssize_t n = ::read(fd_, buffer, size_t(max));
        if (n < 0)
            return errno == EINTR ? Status::Interrupted : Status::Failed;
        if (n == 0)
            return Status::End;
        count = n;
        return Status::Data;
    }

    bool rewind() override { return ::lseek(fd_, 0, SEEK_SET) == 0; }
    qint64 sizeHint() const override { return size_; }

private:
    int fd_;
    qint64 size_;
};

// A new name whose folder exists only under its Latin-1 bytes: the whole
// name in Latin-1, as a path that then exists is asked for; `utf8` when a
// character does not fit.
QByteArray latin1Name(const QString &name, const QByteArray &utf8)
{
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return utf8;
    }
    return name.toLatin1();
}

// Where a replace writes, and what it keeps of the file it replaces.
struct Target {
    QByteArray path;   // the file itself, links resolved
    bool exists = false;
    struct stat st {}; // of the existing file
    QString reason;    // why there is no target
};

Target resolveTarget(const QString &name)
{
    Target t;
    const QByteArray native = NativePath::encode(name);
    if (native.isEmpty()) { // a NUL in the name: no file can have it
        t.reason = systemReason(EINVAL);
        return t;
    }
    struct stat lst {};
    if (::lstat(native.constData(), &lst) != 0) {
        if (errno != ENOENT) {
            t.reason = systemReason(errno);
            return t;
        }
        // A new name: its folder must exist.
        struct stat folder {};
        const QString parentName = QFileInfo(name).absolutePath();
        const QByteArray parent = NativePath::encode(parentName);
        if (::stat(parent.constData(), &folder) != 0)
            t.reason = systemReason(errno);
        else if (!S_ISDIR(folder.st_mode))
            t.reason = systemReason(ENOTDIR);
        else
            t.path = parent == parentName.toUtf8() ? native : latin1Name(name, native);
        return t;
    }
    if (S_ISLNK(lst.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(native.constData(), resolved)) {
            t.reason = systemReason(errno); // a dangling link, a loop
            return t;
        }
        t.path = resolved;
    } else {
        t.path = native;
    }
    if (::stat(t.path.constData(), &t.st) != 0) {
        t.reason = systemReason(errno);
        t.path.clear();
        return t;
    }
    if (!S_ISREG(t.st.st_mode)) {
        t.reason = S_ISDIR(t.st.st_mode) ? systemReason(EISDIR) : kNotARegularFile;
        t.path.clear();
        return t;
    }
    t.exists = true;
    return t;
}

QByteArray folderOf(const QByteArray &path)
{
    // By bytes, so that a Latin-1 name keeps its folder's bytes.
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The replaced file's owner, group and permission bits on the new one. The
// owner only root may give; the group also an owner who belongs to it.
void keepAttributes(int fd, const Target &t)
{
    if (!t.exists) {
        ::fchmod(fd, newFileMode());
        return;
    }
    if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), t.st.st_gid);
    ::fchmod(fd, t.st.st_mode & 07777);
}

// The folder refused a temporary file: the existing file is written in
// place. The source may read this very file (a mapping of it), so every
// byte is taken before the file is cut short; a source that fails leaves
// the file untouched.
SaveResult writeInPlace(const Target &t, ByteSource &source)
{
    const Gathered all = gather(source);
    if (!all.reason.isEmpty())
        return {all.reason};
    const int fd = openRetrying(t.path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {systemReason(errno)};
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {kNotARegularFile};
    } else if (::ftruncate(fd, 0) != 0)
        error = errno;
    if (!error)
        error = writeAll(fd, all.bytes);
    if (!error)
        error = syncRetrying(fd);
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    return error ? SaveResult{systemReason(error)} : SaveResult{};
}

SaveResult writeAndRename(const Target &t, ByteSource &source)
{
    QByteArray temp = folderOf(t.path) + "/.glimmet-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if ((error == EACCES || error == EPERM) && t.exists)
            return writeInPlace(t, source);
        return {systemReason(error)};
    }
    QString reason = writeSource(fd, source);
    int error = 0;
    if (reason.isEmpty()) {
        keepAttributes(fd, t);
        error = syncRetrying(fd);
    }
    if (::close(fd) != 0 && !error && reason.isEmpty() && errno != EINTR)
        error = errno;
    if (!error && reason.isEmpty() && ::rename(temp.constData(), t.path.constData()) != 0)
        error = errno;
    if (error && reason.isEmpty())
        reason = systemReason(error);
    if (!reason.isEmpty()) {
        ::unlink(temp.constData());
        return {reason};
    }
    return {};
}

// A file that cannot be mapped (or guarded), or whose size says nothing,
// is read whole into memory, within the size a text may have; null past it
// or when a read fails. `head` holds what was read already.
std::shared_ptr<const FileBytes> readWhole(int fd, qint64 sizeHint, QByteArray head)
{
    if (sizeHint > TextFile::kMaxTextBytes)
        return nullptr;
    QByteArray all = std::move(head);
    all.reserve(qsizetype(std::max<qint64>(sizeHint, all.size())));
    constexpr qint64 kChunk = qint64(1) << 20;
    for (;;) {
        const qint64 room = TextFile::kMaxTextBytes + 1 - all.size();
        if (room <= 0)
            return nullptr;
        const qsizetype at = all.size();
        all.resize(at + qsizetype(std::min(kChunk, room)));
        const ssize_t n = ::read(fd, all.data() + at, size_t(all.size() - at));
        if (n < 0 && errno == EINTR) {
            all.resize(at);
            continue;
        }
        if (n < 0)
            return nullptr;
        all.resize(at + n);
        if (n == 0)
            return std::make_shared<MemoryBytes>(std::move(all));
    }
}

// Opens `path` for reading when it names a regular file (after following
// symbolic links): the descriptor, or -1. Non-blocking, so that a FIFO or a
// device cannot block; `st` is the file's status.
int openRegular(const QString &path, struct stat &st)
{
    if (path.isEmpty())
        return -1;
    const int fd = openRetrying(NativePath::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<FileReader> LocalFileStore::openRead(const QString &path)
{
    struct stat st {};
    const int fd = openRegular(path, st);
    if (fd < 0)
        return nullptr;
    return std::make_unique<LocalReader>(fd, qint64(st.st_size));
}

std::shared_ptr<const FileBytes> LocalFileStore::openBytes(const QString &path)
{
    struct stat st {};
    const int fd = openRegular(path, st);
    if (fd < 0)
        return nullptr;
    QByteArray head;
    if (st.st_size == 0) {
        // Empty, or a file whose size says nothing (as in /proc): a first
        // read tells them apart.
        char probe[4096];
        ssize_t n;
        do
            n = ::read(fd, probe, sizeof probe);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            ::close(fd);
            return nullptr;
        }
        head = QByteArray(probe, qsizetype(n));
    }
    if (head.isEmpty()) {
        if (std::unique_ptr<MappedBytes> mapped = MappedBytes::map(fd, st))
            return mapped; // it owns fd now
    }
    std::shared_ptr<const FileBytes> read = readWhole(fd, qint64(st.st_size), std::move(head));
    ::close(fd);
    return read;
}

SaveResult LocalFileStore::replace(const QString &path, const QByteArray &bytes)
{
    ByteArraySource source(bytes);
    return replaceFrom(path, source);
}

SaveResult LocalFileStore::replaceFrom(const QString &path, ByteSource &source)
{
    if (path.isEmpty())
        return {systemReason(ENOENT)};
    const Target t = resolveTarget(path);
    if (t.path.isEmpty())
        return {t.reason};
    // The rename would replace a file the process may not write: refused,
    // as writing it would be.
    if (t.exists && ::faccessat(AT_FDCWD, t.path.constData(), W_OK, AT_EACCESS) != 0)
        return {systemReason(errno)};
    return writeAndRename(t, source);
}

bool LocalFileStore::entryExists(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(NativePath::encode(path).constData(), &st) == 0;
}

bool LocalFileStore::makeFolders(const QString &path)
{
    return QDir().mkpath(path);
}

FileStore::EntryType LocalFileStore::entryType(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(NativePath::encode(path).constData(), &st) != 0)
        return EntryType::None;
    if (S_ISREG(st.st_mode))
        return EntryType::File;
    return S_ISDIR(st.st_mode) ? EntryType::Folder : EntryType::Other;
}

std::optional<FileStamp> LocalFileStore::stamp(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(NativePath::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec), qint64(st.st_size)};
}

QStringList LocalFileStore::folderNames(const QString &folder)
{
    return NativePath::folderNames(folder);
}

} // namespace glimmet
