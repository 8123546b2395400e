// The real file store's streamed replace: the outcomes of a save, as a
// table of what stands at the path, who saves, and what the source does.
// Each save runs in a child process, as the user nobody when the tests run
// as root (as root every permission check passes), so that the folder's
// and the file's permissions decide as they would for a user.
#include "platform/LocalFileStore.h"
#include "support/Viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace glimmet;

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(native(path).constData(), &st);
    return st;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Hands out its bytes in chunks of `chunk`; when `failAfter` is set, fails
// after that many chunks.
class ChunkSource : public ByteSource {
public:
    ChunkSource(QByteArray bytes, int chunk, int failAfter = -1)
        : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter)
    {
    }
    bool next(QByteArray &chunk) override
    {
        chunk.clear();
        if (failAfter_ >= 0 && given_ == failAfter_) {
            failed_ = true;
            return false;
        }
        if (pos_ >= bytes_.size())
            return false;
        chunk = bytes_.mid(pos_, chunk_);
        pos_ += chunk.size();
        ++given_;
        return true;
    }
    QString failure() const override
    {
        return failed_ ? QStringLiteral("The text could not be encoded") : QString();
    }

private:
    QByteArray bytes_;
    int chunk_;
    int failAfter_;
    int pos_ = 0;
    int given_ = 0;
    bool failed_ = false;
};

// The document's case: the bytes come from a mapping of the very file
// being replaced, in upper case, a few kilobytes at a time.
class OwnFileSource : public ByteSource {
public:
    explicit OwnFileSource(std::shared_ptr<const FileBytes> bytes) : bytes_(std::move(bytes)) {}
    bool next(QByteArray &chunk) override
    {
        chunk.clear();
        if (!bytes_ || pos_ >= bytes_->size())
            return false;
        chunk = QByteArray(bytes_->data() + pos_, qsizetype(std::min<qint64>(5000, bytes_->size() - pos_))).toUpper();
        pos_ += chunk.size();
        return true;
    }

private:
    std::shared_ptr<const FileBytes> bytes_;
    qint64 pos_ = 0;
};

// Runs `save` in a child process (as nobody when `asNobody` and this
// process is root; with files limited to `fileLimit` bytes when it is set,
// as a disk that fills up) and hands back the reason it gave.
QString inChild(bool asNobody, long fileLimit, const std::function<QString()> &save)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::umask(022);
        if (fileLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {rlim_t(fileLimit), rlim_t(fileLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(91);
        }
        if (asNobody && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                _exit(90);
        }
        const QByteArray reason = save().toUtf8();
        if (::write(fds[1], reason.constData(), size_t(reason.size())) != reason.size())
            _exit(92);
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray reason;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        reason.append(buffer, qsizetype(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended badly: %1").arg(status);
    return QString::fromUtf8(reason);
}

QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".glimmet-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

enum class At { NewName, Existing, Link, ReadOnly, InLockedFolder, NewNameInLockedFolder };
enum class Source { Chunks, OwnFile, FailsMidway };

TEST(ReplaceFrom, OutcomesOfASave)
{
    const QByteArray old = pattern(300000);   // a few pages, several chunks
    const QByteArray fresh = pattern(700001).toUpper();
    const struct {
        const char *name;
        At at;
        Source source;
        bool asNobody;
        long fileLimit;
        const char *reason; // empty: saved
        QByteArray after;   // the target's bytes afterwards; null: none there
        bool inPlace;       // the same file (written in place or untouched)
        mode_t mode;
    } cases[] = {
        {"new name", At::NewName, Source::Chunks, false, 0, "", fresh, false, 0644},
        {"existing file keeps its bits", At::Existing, Source::Chunks, false, 0, "", fresh, false, 0640},
        {"through a link", At::Link, Source::Chunks, false, 0, "", fresh, false, 0640},
        {"read-only file", At::ReadOnly, Source::Chunks, true, 0, "Permission denied", old, true, 0444},
        {"folder refuses the temporary: in place", At::InLockedFolder, Source::Chunks, true, 0, "", fresh, true,
         0666},
        {"new name in a folder that refuses it", At::NewNameInLockedFolder, Source::Chunks, true, 0,
         "Permission denied", QByteArray(), false, 0},
        // Fault guarded: written in place, a document read from its own
        // file's mapping cut the file short before it was read, and saved
        // zeros or nothing.
        {"in place from the file itself", At::InLockedFolder, Source::OwnFile, true, 0, "", old.toUpper(), true,
         0666},
        {"renamed from the file itself", At::Existing, Source::OwnFile, false, 0, "", old.toUpper(), false, 0640},
        {"source fails", At::Existing, Source::FailsMidway, false, 0, "The text could not be encoded", old, true,
         0640},
        {"source fails in place", At::InLockedFolder, Source::FailsMidway, true, 0,
         "The text could not be encoded", old, true, 0666},
        {"disk full", At::Existing, Source::Chunks, false, 100000, "File too large", old, true, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::Scratch dir;
        ::chmod(native(dir.folder()).constData(), 0755);
        const QString open = dir.path("open");
        const QString locked = dir.path("locked");
        ASSERT_TRUE(QDir().mkdir(open) && QDir().mkdir(locked));
        ::chmod(native(open).constData(), 0777);
        const QString doc = (c.at == At::InLockedFolder ? locked : open) + QStringLiteral("/doc.txt");
        ASSERT_TRUE(QFile::copy(dir.write("seed", old), doc));
        const mode_t docMode = c.at == At::ReadOnly ? 0444 : c.at == At::InLockedFolder ? 0666 : 0640;
        ::chmod(native(doc).constData(), docMode);
        ::chmod(native(locked).constData(), 0555);
        QString path = doc;
        QString target = doc;
        if (c.at == At::NewName)
            path = target = open + QStringLiteral("/new.txt");
        if (c.at == At::NewNameInLockedFolder)
            path = target = locked + QStringLiteral("/new.txt");
        if (c.at == At::Link) {
            path = open + QStringLiteral("/link.txt");
            ASSERT_TRUE(QFile::link(doc, path));
        }
        const ino_t inode = statOf(target).st_ino;

        const QString reason = inChild(c.asNobody, c.fileLimit, [&] {
            LocalFileStore store;
            if (c.source == Source::OwnFile) {
                OwnFileSource source(store.openBytes(doc));
                return store.replaceFrom(path, source).reason;
            }
            ChunkSource source(fresh, 65536, c.source == Source::FailsMidway ? 3 : -1);
            return store.replaceFrom(path, source).reason;
        });

        EXPECT_EQ(reason.toStdString(), c.reason);
        if (c.after.isNull()) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            const QByteArray after = test::Scratch::read(target);
            EXPECT_EQ(after.size(), c.after.size());
            EXPECT_TRUE(after == c.after);
            EXPECT_EQ(statOf(target).st_ino == inode, c.inPlace);
            EXPECT_EQ(statOf(target).st_mode & 07777, c.mode);
        }
        if (c.at == At::Link) {
            EXPECT_TRUE(QFileInfo(path).isSymLink());
        }
        EXPECT_EQ(temporaries(open), QStringList());
        EXPECT_EQ(temporaries(locked), QStringList());
        ::chmod(native(locked).constData(), 0755); // so that the scratch folder can go
    }
}

// replace() is replaceFrom() over its bytes: the same outcome for an
// empty file as for any other.
TEST(ReplaceFrom, AnEmptySourceEmptiesTheFile)
{
    test::Scratch dir;
    LocalFileStore store;
    const QString doc = dir.write("doc.txt", "old");
    ChunkSource none{QByteArray(), 10};
    ASSERT_TRUE(store.replaceFrom(doc, none).ok());
    EXPECT_EQ(QFileInfo(doc).size(), 0);
    ASSERT_TRUE(store.replace(doc, "again").ok());
    EXPECT_EQ(test::Scratch::read(doc), QByteArray("again"));
    EXPECT_EQ(temporaries(dir.folder()), QStringList());
}

} // namespace
