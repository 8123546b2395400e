// The real file store's openBytes: which paths give bytes, that they are
// the file's, that a file changed under its bytes is told apart, and that a
// file cut short under its mapping reads zeros instead of killing the
// program (MappingGuard).
#include "platform/LocalFileStore.h"
#include "platform/MappingGuard.h"
#include "platform/TextFile.h"
#include "support/Viewer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace glimmet;

namespace {

QByteArray pattern(qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Sets the file's modification time `seconds` away from what it is.
void shiftModified(const QString &path, int seconds)
{
    struct stat st {};
    ASSERT_EQ(::stat(native(path).constData(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, native(path).constData(), times, 0), 0);
}

QByteArray bytesOf(const FileBytes &b)
{
    return QByteArray(b.data(), qsizetype(b.size()));
}

TEST(OpenBytes, GivesARegularFilesBytesAndNothingForAnythingElse)
{
    test::Scratch dir;
    LocalFileStore store;
    const QByteArray text = pattern(3 * 4096 + 17);
    const QString file = dir.write("text.txt", text);
    const QString empty = dir.write("empty.txt", QByteArray());
    const QString link = dir.path("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    const QString fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0); // no writer: a blocking open would hang
    const QByteArray latin1Name = native(dir.folder()) + "/caf\xE9.txt";
    {
        const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "latin", 5), 5);
        ::close(fd);
    }
    const struct {
        const char *name;
        QString path;
        bool opens;
        QByteArray bytes;
        bool mapped;
    } cases[] = {
        {"regular file", file, true, text, true},
        {"empty file", empty, true, QByteArray(), false},
        {"link to a file", link, true, text, true},
        {"Latin-1 name", dir.path(QStringLiteral("caf\u00e9.txt")), true, "latin", true},
        {"missing", dir.path("missing"), false, {}, false},
        {"folder", dir.folder(), false, {}, false},
        {"FIFO", fifo, false, {}, false},
        {"no name", QString(), false, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const FileBytes> b = store.openBytes(c.path);
        ASSERT_EQ(bool(b), c.opens);
        if (!b)
            continue;
        EXPECT_EQ(bytesOf(*b), c.bytes);
        EXPECT_NE(b->data(), nullptr);
        EXPECT_EQ(b->mapped(), c.mapped);
        EXPECT_TRUE(b->unchanged());
    }
    ::unlink(latin1Name.constData());
}

// Fault guarded: a file whose size says nothing (as in /proc) would have
// opened as an empty text.
TEST(OpenBytes, AFileWhoseSizeSaysNothingIsReadWhole)
{
    struct stat st {};
    if (::stat("/proc/self/status", &st) != 0 || st.st_size != 0)
        GTEST_SKIP() << "no /proc file of size 0 here";
    LocalFileStore store;
    const std::shared_ptr<const FileBytes> b = store.openBytes(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->mapped());
    EXPECT_TRUE(bytesOf(*b).contains("Name:"));
}

// A text over the size a text read into memory may have opens mapped: only
// the pages read take memory.
TEST(OpenBytes, AFileOverTheInMemoryLimitIsMapped)
{
    test::Scratch dir;
    LocalFileStore store;
    const QString large = dir.write("large.txt", "head");
    ASSERT_TRUE(QFile::resize(large, TextFile::kMaxTextBytes + 4096)); // sparse: no disk used
    const std::shared_ptr<const FileBytes> b = store.openBytes(large);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->mapped());
    EXPECT_EQ(b->size(), TextFile::kMaxTextBytes + 4096);
    EXPECT_EQ(QByteArray(b->data(), 4), QByteArray("head"));
    EXPECT_EQ(b->data()[b->size() - 1], '\0');
}

// What others may do to a file while its bytes are open, and what the bytes
// then say. A save by rename leaves the old file's bytes whole and as they
// were; anything done to the file itself is told.
TEST(OpenBytes, TellsAFileChangedUnderItsBytes)
{
    const qint64 size = 2 * 4096 + 5;
    const QByteArray old = pattern(size);
    const struct {
        const char *name;
        void (*change)(const QString &path);
        bool unchanged;
        bool oldBytesKept; // the mapping still reads the old bytes
    } cases[] = {
        {"nothing", [](const QString &) {}, true, true},
        {"rewritten in place, same size",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write("XYZ"), 3);
             f.close();
             shiftModified(path, -7); // whatever the clock's grain
         },
         false, false},
        {"only its time changed", [](const QString &path) { shiftModified(path, 3); }, false, true},
        {"grown",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             ASSERT_EQ(f.write("more"), 4);
         },
         false, true},
        {"replaced by rename",
         [](const QString &path) {
             LocalFileStore store;
             ASSERT_TRUE(store.replace(path, "new").ok());
         },
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::Scratch dir;
        LocalFileStore store;
        const QString path = dir.write("doc.txt", old);
        const std::shared_ptr<const FileBytes> b = store.openBytes(path);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->mapped());
        EXPECT_TRUE(b->unchanged());
        c.change(path);
        EXPECT_EQ(b->unchanged(), c.unchanged);
        EXPECT_EQ(b->size(), size);
        EXPECT_EQ(bytesOf(*b) == old, c.oldBytesKept);
    }
}

// Fault guarded: a file cut short by another program while its mapping was
// read killed the viewer with SIGBUS on the first page past the new end.
TEST(OpenBytes, AFileCutShortUnderItsMappingReadsZerosPastItsNewEnd)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const struct {
        const char *name;
        qint64 size, cutTo;
    } cases[] = {
        {"to within the first page", 5 * page + 100, 10},
        {"to a page's end", 5 * page + 100, 2 * page},
        {"to nothing", 3 * page, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::Scratch dir;
        LocalFileStore store;
        const QByteArray old = pattern(c.size);
        const QString path = dir.write("doc.txt", old);
        const std::shared_ptr<const FileBytes> b = store.openBytes(path);
        ASSERT_TRUE(b && b->mapped());
        ASSERT_EQ(::truncate(native(path).constData(), c.cutTo), 0);
        const char *p = b->data();
        qint64 nonZeroPast = 0;
        for (qint64 i = c.cutTo; i < c.size; ++i)
            nonZeroPast += p[i] != 0;
        EXPECT_EQ(nonZeroPast, 0);
        EXPECT_EQ(QByteArray(p, qsizetype(c.cutTo)), old.left(qsizetype(c.cutTo)));
        EXPECT_FALSE(b->unchanged());
        // A second read of the same pages goes on as the first.
        EXPECT_EQ(p[c.size - 1], '\0');
    }
}

// The fault lands only in the mapping that read past its file's end; one
// opened beside it reads on and stays unchanged.
TEST(OpenBytes, OnlyTheMappingThatFaultedIsMarked)
{
    test::Scratch dir;
    LocalFileStore store;
    const QByteArray text = pattern(4 * 4096);
    const QString cut = dir.write("cut.txt", text);
    const QString kept = dir.write("kept.txt", text);
    const std::shared_ptr<const FileBytes> a = store.openBytes(cut);
    const std::shared_ptr<const FileBytes> b = store.openBytes(kept);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(::truncate(native(cut).constData(), 0), 0);
    EXPECT_EQ(a->data()[3 * 4096], '\0');
    EXPECT_FALSE(a->unchanged());
    EXPECT_EQ(bytesOf(*b), text);
    EXPECT_TRUE(b->unchanged());
}

// More files open at once than the guard has room for are read into
// memory, within the size a text may have there; the room comes back as
// the bytes are released.
TEST(OpenBytes, PastTheGuardsRoomFilesAreReadIntoMemory)
{
    test::Scratch dir;
    LocalFileStore store;
    const QString path = dir.write("doc.txt", "some text");
    std::vector<std::shared_ptr<const FileBytes>> open;
    for (int i = 0; i < MappingGuard::kSlots + 4; ++i) {
        open.push_back(store.openBytes(path));
        ASSERT_TRUE(open.back());
        EXPECT_EQ(bytesOf(*open.back()), QByteArray("some text"));
    }
    EXPECT_FALSE(open.back()->mapped());
    // Read into memory, a file is held to the size a text may have there.
    const QString large = dir.write("large.txt", "head");
    ASSERT_TRUE(QFile::resize(large, TextFile::kMaxTextBytes + 1)); // sparse: no disk used
    EXPECT_FALSE(store.openBytes(large));
    open.clear();
    EXPECT_TRUE(store.openBytes(large));
    for (int i = 0; i < 2 * MappingGuard::kSlots; ++i) {
        const std::shared_ptr<const FileBytes> b = store.openBytes(path);
        ASSERT_TRUE(b && b->mapped()) << i;
    }
}

// --- The handler before the guard's still gets the faults that are not ours ---

// Reads a mapping that no store made, past its file's end once it was cut.
void readPastTheEndOfAnUnguardedMapping(const QString &folder)
{
    const QByteArray path = native(folder) + "/unguarded.txt";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::ftruncate(fd, 4 * 4096) != 0)
        _exit(3);
    auto *p = static_cast<volatile const char *>(::mmap(nullptr, 4 * 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (p == MAP_FAILED || ::ftruncate(fd, 0) != 0)
        _exit(4);
    (void)p[3 * 4096];
    _exit(5); // the fault went unseen
}

void exitSeven(int)
{
    _exit(7);
}

void openAGuardedMapping(const QString &folder)
{
    LocalFileStore store;
    const QString path = folder + QStringLiteral("/guarded.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("guarded") != 7)
        _exit(2);
    f.close();
    const std::shared_ptr<const FileBytes> b = store.openBytes(path);
    if (!b || !b->mapped())
        _exit(6);
}

TEST(OpenBytesDeathTest, AFaultOutsideOurMappingsGoesToTheHandlerBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no guard yet
    test::Scratch dir;
    EXPECT_EXIT(
        {
            std::signal(SIGBUS, exitSeven);
            openAGuardedMapping(dir.folder());
            readPastTheEndOfAnUnguardedMapping(dir.folder());
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(OpenBytesDeathTest, AFaultOutsideOurMappingsStillEndsTheProgramByDefault)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::Scratch dir;
    EXPECT_EXIT(
        {
            openAGuardedMapping(dir.folder());
            readPastTheEndOfAnUnguardedMapping(dir.folder());
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

} // namespace
