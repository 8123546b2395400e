// The two file stores' asks about paths: what stands at a path with links
// followed (entryType), whether anything stands there at all (entryExists),
// a folder's names, a file's bytes (openBytes) and a streamed replace
// (replaceFrom). The same small tree is made on disk (LocalFileStore)
// and in memory (MemoryFileStore) under the same paths, and both stores must
// answer every ask alike, so that what the in-memory tests show holds on
// disk.
#include "platform/LocalFileStore.h"
#include "platform/headless/MemoryFileStore.h"
#include "support/Viewer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace glimmet;
using Type = FileStore::EntryType;
using Kind = MemoryFileStore::Entry::Kind;

namespace {

// The tree below the root: a folder with a file, a folder holding one file,
// a FIFO, links to the file and to the folder, a dangling link and a loop
// of two links.
class BothStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString f = root + QStringLiteral("/folder");
        ASSERT_TRUE(disk.makeFolders(f + QStringLiteral("/sub")));
        scratch.write(QStringLiteral("folder/file.txt"), "x");
        scratch.write(QStringLiteral("folder/sub/inner.txt"), "y");
        ASSERT_EQ(::mkfifo(QFile::encodeName(f + QStringLiteral("/fifo")).constData(), 0600), 0);
        const struct {
            const char *link, *target;
        } links[] = {{"link-to-file", "file.txt"}, {"link-to-sub", "sub"}, {"dangling", "gone"},
                     {"loop-a", "loop-b"},         {"loop-b", "loop-a"}};
        for (const auto &l : links) {
            const QString link = f + QLatin1Char('/') + QLatin1String(l.link);
            const QString target = f + QLatin1Char('/') + QLatin1String(l.target);
            ASSERT_TRUE(QFile::link(target, link)) << l.link;
            memory.addLink(link, target);
        }
        memory.makeFolders(f + QStringLiteral("/sub"));
        memory.addFile(f + QStringLiteral("/file.txt"), "x");
        memory.addFile(f + QStringLiteral("/sub/inner.txt"), "y");
        memory.addNode(f + QStringLiteral("/fifo"), Kind::Fifo);
    }

    QString at(const char *relative) const { return root + QLatin1Char('/') + QLatin1String(relative); }

    test::Scratch scratch;
    const QString root = scratch.folder();
    LocalFileStore disk;
    MemoryFileStore memory;
};

TEST_F(BothStores, TellWhatStandsAtAPathAlike)
{
    const struct {
        const char *path; // below the root
        Type type;        // links followed
        bool exists;      // links not followed
    } cases[] = {
        {"folder/file.txt", Type::File, true},
        {"folder//file.txt", Type::File, true},
        {"folder/file.txt/", Type::None, false}, // a file is no folder
        {"folder/sub", Type::Folder, true},
        {"folder/sub/", Type::Folder, true},
        {"folder/fifo", Type::Other, true},
        {"folder/link-to-file", Type::File, true},
        {"folder/link-to-sub", Type::Folder, true},
        {"folder/link-to-sub/inner.txt", Type::File, true},
        {"folder/dangling", Type::None, true},
        {"folder/loop-a", Type::None, true},
        {"folder/missing", Type::None, false},
    };
    for (FileStore *store : {static_cast<FileStore *>(&disk), static_cast<FileStore *>(&memory)}) {
        const char *which = store == &disk ? "disk" : "memory";
        for (const auto &c : cases) {
            EXPECT_EQ(store->entryType(at(c.path)), c.type) << which << ": " << c.path;
            EXPECT_EQ(store->entryExists(at(c.path)), c.exists) << which << ": " << c.path;
        }
        EXPECT_EQ(store->entryType(QString()), Type::None) << which;
        EXPECT_FALSE(store->entryExists(QString())) << which;
    }
}

TEST_F(BothStores, ListAFolderAlike)
{
    const QStringList all{"dangling", "fifo", "file.txt", "link-to-file", "link-to-sub", "loop-a", "loop-b", "sub"};
    const struct {
        const char *folder;
        QStringList names; // sorted
    } cases[] = {
        {"folder", all},
        {"folder/", all},
        {"folder/link-to-sub", {"inner.txt"}},
        {"folder/file.txt", {}},
        {"folder/dangling", {}},
        {"folder/missing", {}},
    };
    for (FileStore *store : {static_cast<FileStore *>(&disk), static_cast<FileStore *>(&memory)}) {
        const char *which = store == &disk ? "disk" : "memory";
        for (const auto &c : cases) {
            QStringList names = store->folderNames(at(c.folder));
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.names) << which << ": " << c.folder;
        }
    }
}

// A source of upper-cased bytes in chunks of three that fails after
// `failAfter` chunks (never when it is -1).
class ThreeByThree : public ByteSource {
public:
    explicit ThreeByThree(QByteArray text, int failAfter = -1) : text_(std::move(text)), failAfter_(failAfter) {}
    explicit ThreeByThree(const std::shared_ptr<const FileBytes> &bytes)
        : text_(bytes ? QByteArray(bytes->data(), qsizetype(bytes->size())) : QByteArray())
    {
    }
    bool next(QByteArray &chunk) override
    {
        chunk.clear();
        if (given_ == failAfter_ || pos_ >= text_.size())
            return false;
        chunk = text_.mid(pos_, 3).toUpper();
        pos_ += chunk.size();
        ++given_;
        return true;
    }
    QString failure() const override
    {
        return given_ == failAfter_ ? QStringLiteral("could not encode") : QString();
    }

private:
    QByteArray text_;
    int failAfter_ = -1;
    int pos_ = 0;
    int given_ = 0;
};

TEST_F(BothStores, GiveAFilesBytesAlike)
{
    const struct {
        const char *path;
        bool opens;
        const char *bytes;
    } cases[] = {
        {"folder/file.txt", true, "x"},       {"folder/link-to-file", true, "x"},
        {"folder/link-to-sub/inner.txt", true, "y"}, {"folder/fifo", false, ""},
        {"folder/sub", false, ""},            {"folder/dangling", false, ""},
        {"folder/loop-a", false, ""},         {"folder/missing", false, ""},
    };
    for (FileStore *store : {static_cast<FileStore *>(&disk), static_cast<FileStore *>(&memory)}) {
        const char *which = store == &disk ? "disk" : "memory";
        for (const auto &c : cases) {
            const std::shared_ptr<const FileBytes> b = store->openBytes(at(c.path));
            ASSERT_EQ(bool(b), c.opens) << which << ": " << c.path;
            if (b) {
                EXPECT_EQ(QByteArray(b->data(), qsizetype(b->size())), QByteArray(c.bytes)) << which << ": " << c.path;
                EXPECT_TRUE(b->unchanged()) << which << ": " << c.path;
            }
        }
    }
}

TEST_F(BothStores, ReplaceFromASourceAlike)
{
    for (FileStore *store : {static_cast<FileStore *>(&disk), static_cast<FileStore *>(&memory)}) {
        SCOPED_TRACE(store == &disk ? "disk" : "memory");
        const QString file = at("folder/file.txt");
        ThreeByThree fromItself(store->openBytes(at("folder/link-to-file")));
        ASSERT_TRUE(store->replaceFrom(at("folder/link-to-file"), fromItself).ok());
        EXPECT_EQ(store->entryType(at("folder/link-to-file")), Type::File);
        ThreeByThree longer("a longer text");
        ASSERT_TRUE(store->replaceFrom(file, longer).ok());
        const auto read = [store](const QString &path) {
            const std::shared_ptr<const FileBytes> b = store->openBytes(path);
            return b ? QByteArray(b->data(), qsizetype(b->size())) : QByteArray("(none)");
        };
        EXPECT_EQ(read(file), QByteArray("A LONGER TEXT"));

        ThreeByThree failing("never written", 2);
        EXPECT_EQ(store->replaceFrom(file, failing).reason, QStringLiteral("could not encode"));
        EXPECT_EQ(read(file), QByteArray("A LONGER TEXT"));
        for (const char *refused : {"folder/fifo", "folder/sub", "folder/dangling", "folder/missing/new.txt"}) {
            ThreeByThree any("z");
            EXPECT_FALSE(store->replaceFrom(at(refused), any).ok()) << refused;
        }
        ThreeByThree fresh("new");
        ASSERT_TRUE(store->replaceFrom(at("folder/new.txt"), fresh).ok());
        EXPECT_EQ(read(at("folder/new.txt")), QByteArray("NEW"));
    }
}

// --- The in-memory store's own asks about the bytes it handed out ---

// A test sees whether a document still holds its file's bytes (a save over
// the file must let the old ones go), and faults reach openBytes and
// replaceFrom as they reach openRead and replace.
TEST(MemoryFileStoreBytes, TellsWhichBytesAreHeldAndWhichFilesChangedUnderThem)
{
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/docs"));
    store.addFile(QStringLiteral("/docs/a.txt"), "alpha");
    store.addLink(QStringLiteral("/docs/link"), QStringLiteral("/docs/a.txt"));
    std::shared_ptr<const FileBytes> first = store.openBytes(QStringLiteral("/docs/a.txt"));
    std::shared_ptr<const FileBytes> second = store.openBytes(QStringLiteral("/docs/link"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->mapped());
    EXPECT_EQ(first->data(), second->data()) << "the stored bytes, shared";
    EXPECT_EQ(store.liveBytes(QStringLiteral("/docs/link")), 2);
    EXPECT_EQ(store.opened, QStringList({"/docs/a.txt", "/docs/link"}));

    // A save by rename: new bytes for the path, the old ones as they were.
    ASSERT_TRUE(store.replace(QStringLiteral("/docs/a.txt"), "beta").ok());
    EXPECT_EQ(QByteArray(first->data(), qsizetype(first->size())), QByteArray("alpha"));
    EXPECT_TRUE(first->unchanged());
    second.reset();
    EXPECT_EQ(store.liveBytes(QStringLiteral("/docs/a.txt")), 1);

    // Written in place, as another program would, or as a save does where
    // the folder refuses temporary files.
    ASSERT_TRUE(store.changeInPlace(QStringLiteral("/docs/link"), "gamma"));
    EXPECT_FALSE(first->unchanged());
    EXPECT_EQ(store.bytes(QStringLiteral("/docs/a.txt")), QByteArray("gamma"));
    std::shared_ptr<const FileBytes> third = store.openBytes(QStringLiteral("/docs/a.txt"));
    store.fault = MemoryFileStore::Fault::FolderRefusesTemporary;
    ASSERT_TRUE(store.replace(QStringLiteral("/docs/a.txt"), "delta").ok());
    EXPECT_FALSE(third->unchanged());
    EXPECT_FALSE(store.changeInPlace(QStringLiteral("/docs"), "x"));
    first.reset();
    third.reset();
    EXPECT_EQ(store.liveBytes(QStringLiteral("/docs/a.txt")), 0);

    store.fault = MemoryFileStore::Fault::ReadFails;
    EXPECT_FALSE(store.openBytes(QStringLiteral("/docs/a.txt")));
    store.fault = MemoryFileStore::Fault::ReadInterrupted;
    EXPECT_TRUE(store.openBytes(QStringLiteral("/docs/a.txt")));
    const struct {
        MemoryFileStore::Fault fault;
        const char *reason;
    } faults[] = {
        {MemoryFileStore::Fault::NoSpace, "No space left on device"},
        {MemoryFileStore::Fault::RenameRefused, "Operation not permitted"},
    };
    for (const auto &f : faults) {
        store.fault = f.fault;
        ThreeByThree source("epsilon");
        EXPECT_EQ(store.replaceFrom(QStringLiteral("/docs/a.txt"), source).reason, QLatin1String(f.reason));
        EXPECT_EQ(store.bytes(QStringLiteral("/docs/a.txt")), QByteArray("delta"));
    }
}

} // namespace
