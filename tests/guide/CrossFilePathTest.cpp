// The cross-file view finding the file a link names as Amiga authors wrote
// it: another letter case, "/" for the parent folder, volume and assign
// names, Latin-1 file names. Each case follows a reference to another file,
// as a link click does (ReadSelLink), from a guide five folders deep in a
// small tree: in the in-memory store, and on disk for the names that only
// the real file system holds as Latin-1 bytes.
#include "guide/GuideViewer.h"
#include "support/Titles.h"
#include "page/History.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <ftw.h>
#include <sys/stat.h>

namespace glimmet::test {
namespace {

// The trees, relative to their root; names are UTF-8 in memory and raw bytes
// on disk (\xFC and \xE4 are Latin-1). Every file holds one line naming
// itself. The guide lies in A/B/C/D/E, so D is one level above it and the
// root five.
const char *const kTreeFiles[] = {
    "far.guide",
    "A/four.guide",
    "A/B/C/Docs/Config/colours.guide",
    "A/B/C/D/Parent.guide",
    "A/B/C/D/shared/other.guide",
    "A/B/C/D/E/listclass.guide",
    "A/B/C/D/E/Pics/Photo.guide",
    "A/B/C/D/E/PICS/photo.guide",
    "A/B/C/D/E/TWIN.guide",
    "A/B/C/D/E/Twin.GUIDE",
    "A/B/C/D/E/\xC3\xBC" "ber.guide",
    "A/B/C/D/E/os-2.0_help.guide",
};
const char *const kLatin1TreeFiles[] = {
    "A/B/C/D/E/f\xFCr.guide",
    "A/B/C/D/E/Bilder-\xE4/Karte.guide",
};
const char kGuideFolder[] = "A/B/C/D/E/";
const char kGuide[] = "@NODE Main \"Start\"\nThe start page\n@ENDNODE\n";

QByteArray namingItself(const char *name)
{
    return "This is " + NativePath::decode(name).toUtf8() + "\n";
}

// Writes `bytes` at the raw path `native`, making its folders.
void putFile(const QByteArray &native, const QByteArray &bytes)
{
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0755);
    std::ofstream(native.constData(), std::ios::binary).write(bytes.constData(), bytes.size());
}

// Removes the tree at the raw path `native` (QTemporaryDir cannot remove
// names that are not UTF-8).
void removeTree(const QByteArray &native)
{
    const auto remove = [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); };
    ::nftw(native.constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

// Follows the reference to `name`'s node Main, as a link click does.
void follow(MainWindow &w, const QString &name)
{
    w.List1.append(QStringLiteral("@NODE \"") + name + QStringLiteral("/Main\""));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
}

struct LinkCase {
    const char *link;  // the file name the link gives (UTF-8)
    const char *found; // the file shown, relative to the root (UTF-8); null: none
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.link;
}

// Follows the case's link from the guide under `root` (ending in "/") and
// checks the file shown, or the message when none is found.
void expectFollowed(MainWindow &w, QStringList &messages, const QString &root, const LinkCase &c)
{
    messages.clear();
    const QString link = QString::fromUtf8(c.link);
    const QString asBuilt = root + QLatin1String(kGuideFolder) + link;
    follow(w, link);
    const QString docfile = c.found ? root + QString::fromUtf8(c.found) : asBuilt;
    EXPECT_EQ(w.state.docfile, docfile);
    EXPECT_EQ(w.state.nodename, link);
    EXPECT_EQ(w.window.caption(), guidePageTitle(docfile, link));
    if (c.found) {
        EXPECT_TRUE(messages.isEmpty());
        // The file read is the one its line names, whatever its bytes.
        const QString named = QString::fromUtf8(c.found).replace(QStringLiteral("//"), QStringLiteral("/"));
        EXPECT_EQ(w.Label1.caption(), QStringLiteral("This is %1\n").arg(named));
    } else {
        EXPECT_EQ(messages, QStringList{QStringLiteral("File does not exist: ") + asBuilt});
        EXPECT_EQ(w.Label1.caption(), QStringLiteral("The start page\n"));
    }
}

// The tree in the in-memory store, under the guides' folder.
class FindsTheNamedFile : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override
    {
        for (const char *name : kTreeFiles)
            g.write(QString::fromUtf8(name), QString::fromUtf8(namingItself(name)));
        g.start(g.write(QLatin1String(kGuideFolder) + QStringLiteral("main.guide"), QLatin1String(kGuide)));
    }

    GuideViewer g;
    const QString root = GuideViewer::folder() + QLatin1Char('/');
};

TEST_P(FindsTheNamedFile, ShowsItOrSaysItDoesNotExist)
{
    expectFollowed(g.w(), g.host.messages, root, GetParam());
}

// Letter case: folder by folder, the exact name where there is one, else the
// first in sorted order; the simple upper-case rule.
INSTANTIATE_TEST_SUITE_P(LetterCase, FindsTheNamedFile, ::testing::Values(
    LinkCase{"listclass.guide", "A/B/C/D/E/listclass.guide"},
    LinkCase{"LISTCLASS.GUIDE", "A/B/C/D/E/listclass.guide"},
    LinkCase{"pics/PHOTO.guide", "A/B/C/D/E/PICS/photo.guide"},
    LinkCase{"Pics/photo.guide", "A/B/C/D/E/Pics/Photo.guide"},
    LinkCase{"twin.guide", "A/B/C/D/E/TWIN.guide"},
    LinkCase{"\xC3\x9C" "BER.guide", "A/B/C/D/E/\xC3\xBC" "ber.guide"},
    LinkCase{"nothere.guide", nullptr},
    LinkCase{"listclass.guide/more", nullptr}));

// Parent folder: each leading "/" one folder up; a path that exists as built
// (the guide's own folder with "//") stays as it is.
INSTANTIATE_TEST_SUITE_P(ParentFolder, FindsTheNamedFile, ::testing::Values(
    LinkCase{"/PARENT.guide", "A/B/C/D/Parent.guide"},
    LinkCase{"/shared/other.guide", "A/B/C/D/shared/other.guide"},
    LinkCase{"///C/docs/config/colours.guide", "A/B/C/Docs/Config/colours.guide"},
    LinkCase{"/listclass.guide", "A/B/C/D/E//listclass.guide"},
    LinkCase{"/missing.guide", nullptr},
    LinkCase{"////////////////////////////////////////far.guide", nullptr}));

// Volumes and assigns: the rest under the guide's folder or up to four
// folders above it, never further.
INSTANTIATE_TEST_SUITE_P(VolumeName, FindsTheNamedFile, ::testing::Values(
    LinkCase{"PROmote:OS-2.0_Help.guide", "A/B/C/D/E/os-2.0_help.guide"},
    LinkCase{"HBBS:Docs/Config/Colours.Guide", "A/B/C/Docs/Config/colours.guide"},
    LinkCase{"Work:/Parent.guide", "A/B/C/D/Parent.guide"},
    LinkCase{"Work:four.guide", "A/four.guide"},
    LinkCase{"Work:far.guide", nullptr},
    LinkCase{"Work:", nullptr},
    LinkCase{"shared:other.guide", nullptr},
    LinkCase{"Pics/Work:Photo.guide", nullptr}));

// The tree on disk: names the system holds as Latin-1 bytes.
class FindsTheNamedFileOnDisk : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override
    {
        for (const char *name : kLatin1TreeFiles)
            putFile(root.toUtf8() + name, namingItself(name));
        const QString guide = root + QLatin1String(kGuideFolder) + QStringLiteral("main.guide");
        putFile(guide.toUtf8(), kGuide);
        v.start(guide);
    }
    void TearDown() override { removeTree(root.toUtf8()); }

    Scratch scratch;
    Viewer v{scratch.folder()};
    const QString root = scratch.folder() + QStringLiteral("/root/");
};

TEST_P(FindsTheNamedFileOnDisk, ShowsItOrSaysItDoesNotExist)
{
    expectFollowed(*v.w, v.host.messages, root, GetParam());
}

// Latin-1 names: found under their Latin-1 bytes, also through a folder
// listing (letter case) and inside a Latin-1 folder.
INSTANTIATE_TEST_SUITE_P(Latin1Name, FindsTheNamedFileOnDisk, ::testing::Values(
    LinkCase{"f\xC3\xBCr.guide", "A/B/C/D/E/f\xC3\xBCr.guide"},
    LinkCase{"F\xC3\x9CR.guide", "A/B/C/D/E/f\xC3\xBCr.guide"},
    LinkCase{"bilder-\xC3\x84/KARTE.guide", "A/B/C/D/E/Bilder-\xC3\xA4/Karte.guide"},
    LinkCase{"nothere.guide", nullptr}));

// A store in memory that records the folders it lists.
class ListingStore : public MemoryFileStore {
public:
    QStringList folderNames(const QString &folder) override
    {
        listed.append(folder);
        return MemoryFileStore::folderNames(folder);
    }
    QStringList listed;
};

// Fault guarded: a mend must never change a link that works as written, so
// nothing is looked up unless the path as built names no file.
TEST(CrossFileMends, AreNotTriedForAFileThatExistsAsWritten)
{
    HeadlessPlatform host(QStringLiteral("/app"));
    Platform &base = host.platform();
    ListingStore files;
    Platform platform{base.messages, base.dialog, base.pictures, base.clipboard, base.program, base.windows, files};
    MainWindow w(platform);
    const QString dir = QStringLiteral("/docs/");
    files.addFolder(QStringLiteral("/docs"));
    files.addFile(dir + QStringLiteral("a.guide"), "@NODE Main\nx\n@ENDNODE\n");
    files.addFile(dir + QStringLiteral("b.guide"), "b\n");
    files.addFile(dir + QStringLiteral("C.guide"), "c\n");
    w.load(dir + QStringLiteral("a.guide"));
    for (const char *name : {"b.guide", "c.guide"})
        follow(w, QLatin1String(name));
    EXPECT_EQ(files.listed, QStringList{dir});
    EXPECT_EQ(w.state.docfile, dir + QStringLiteral("C.guide"));
}

// Fault guarded: asking whether anything stands under the exact name
// without following links stopped at a dangling link there, and a file of
// that name in another letter case was never found.
TEST(CrossFileMends, LookPastADanglingLink)
{
    GuideViewer g;
    const QString dir = GuideViewer::folder() + QLatin1Char('/');
    g.write(QStringLiteral("FOO.guide"), QStringLiteral("the file\n"));
    g.store.addLink(dir + QStringLiteral("foo.guide"), dir + QStringLiteral("gone.guide"));
    g.open(QStringLiteral("a.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    follow(g.w(), QStringLiteral("foo.guide"));
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(g.w().state.docfile, dir + QStringLiteral("FOO.guide"));
    EXPECT_EQ(g.w().Label1.caption(), QStringLiteral("the file\n"));
}

// A Latin-1 file name from the command line (its bytes decoded as Latin-1)
// opens as every kind of document, and a guide found in a Latin-1 folder
// finds its other files there too; the title shows the decoded name.
class Latin1Document : public ::testing::Test {
protected:
    void TearDown() override { removeTree(folder()); }
    QByteArray folder() const { return QFile::encodeName(scratch.folder()) + "/Hilfe-f\xFC" "r"; }
    QString put(const QByteArray &name, const QByteArray &bytes)
    {
        const QByteArray native = folder() + '/' + name;
        putFile(native, bytes);
        return QString::fromLatin1(native);
    }
    MainWindow &w() { return *v.w; }

    Scratch scratch;
    Viewer v{scratch.folder()};
};

TEST_F(Latin1Document, TextOpens)
{
    const QString path = put("Notiz-\xE4.txt", "Notiz\n");
    v.start(path);
    EXPECT_EQ(w().tb.text(), QStringLiteral("Notiz\n"));
    EXPECT_EQ(w().window.caption(), docTitle(path));
    EXPECT_TRUE(path.contains(QStringLiteral("Hilfe-f\u00fcr/Notiz-\u00e4.txt")));
}

TEST_F(Latin1Document, PictureOpens)
{
    // A 1 x 1 BMP, 24 bits a pixel: file header, info header, one padded row.
    const QByteArray bmp = QByteArray::fromHex("424d3a000000000000003600000028000000010000000100000001001800"
                                               "000000000400000000000000000000000000000000000000"
                                               "0000ff00");
    const QString path = put("Bild-\xE4.bmp", bmp);
    v.start(path);
    ASSERT_TRUE(w().Image1.picture());
    EXPECT_EQ(w().Image1.picture()->path(), path);
}

TEST_F(Latin1Document, GuideFindsItsOtherFilesInTheSameForm)
{
    const QString guide = put("Anleitung.guide", "@NODE Main \"Inhalt\"\nStart\n@ENDNODE\n");
    const QString other = put("\xDC" "bersicht.guide", "Other file\n");
    v.start(guide);
    MainWindow &w = this->w();
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("Start\n"));
    w.List1.append(QStringLiteral("@NODE \"\u00dcbersicht.guide/Main\""));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    EXPECT_TRUE(v.host.messages.isEmpty());
    EXPECT_EQ(w.state.docfile, other);
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("Other file\n"));
}

} // namespace
} // namespace glimmet::test
