// The two file stores' asks about paths: what stands at a path with links
// followed (entryType), whether anything stands there at all (entryExists),
// and a folder's names. The same small tree is made on disk (LocalFileStore)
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

} // namespace
