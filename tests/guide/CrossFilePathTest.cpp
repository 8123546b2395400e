// The cross-file view finding the file a link names as Amiga authors wrote
// it: another letter case, "/" for the parent folder, volume and assign
// names, Latin-1 file names. Each case follows a reference to another file,
// as a link click does (ReadSelLink), from a guide five folders deep in a
// small tree made on disk at test time.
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

// The tree, relative to its root; names are raw bytes (\xFC and \xE4 are
// Latin-1). Every file holds one line naming itself. The guide lies in
// A/B/C/D/E, so D is one level above it and the root five.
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
    "A/B/C/D/E/f\xFCr.guide",
    "A/B/C/D/E/Bilder-\xE4/Karte.guide",
};
const char kGuideFolder[] = "A/B/C/D/E/";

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

class LinkTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = g.scratch.folder() + QStringLiteral("/root/");
        for (const char *name : kTreeFiles)
            putFile(root.toUtf8() + name, "This is " + NativePath::decode(name).toUtf8() + "\n");
        const QString guide = root + QLatin1String(kGuideFolder) + QStringLiteral("main.guide");
        putFile(guide.toUtf8(), "@NODE Main \"Start\"\nThe start page\n@ENDNODE\n");
        g.v.start(guide);
        g.takeMessages();
    }
    void TearDown() override { removeTree(root.toUtf8()); }

    // Follows the reference to `name`'s node Main, as a link click does.
    void follow(const QString &name)
    {
        MainWindow &w = g.w();
        w.List1.append(QStringLiteral("@NODE \"") + name + QStringLiteral("/Main\""));
        w.List1.setPosition(w.List1.count() - 1);
        w.ReadSelLink();
    }

    GuideViewer g;
    QString root;
};

struct LinkCase {
    const char *link;  // the file name the link gives (UTF-8)
    const char *found; // the file shown, relative to the root (UTF-8); null: none
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.link;
}

class FindsTheNamedFile : public LinkTree, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(FindsTheNamedFile, ShowsItOrSaysItDoesNotExist)
{
    const LinkCase &c = GetParam();
    const QString link = QString::fromUtf8(c.link);
    const QString asBuilt = root + QLatin1String(kGuideFolder) + link;
    follow(link);
    MainWindow &w = g.w();
    const QString docfile = c.found ? root + QString::fromUtf8(c.found) : asBuilt;
    EXPECT_EQ(w.state.docfile, docfile);
    EXPECT_EQ(w.state.nodename, link);
    EXPECT_EQ(w.window.caption(),
              guidePageTitle(docfile, link));
    if (c.found) {
        EXPECT_TRUE(g.takeMessages().isEmpty());
        // The file read is the one its line names, whatever its bytes.
        const QString onDisk = QString::fromUtf8(c.found).replace(QStringLiteral("//"), QStringLiteral("/"));
        EXPECT_EQ(w.Label1.caption(), QStringLiteral("This is %1\n").arg(onDisk));
    } else {
        EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("File does not exist: ") + asBuilt});
        EXPECT_EQ(w.Label1.caption(), QStringLiteral("The start page\n"));
    }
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

// Latin-1 names: found under their Latin-1 bytes, also through a folder
// listing (letter case) and inside a Latin-1 folder.
INSTANTIATE_TEST_SUITE_P(Latin1Name, FindsTheNamedFile, ::testing::Values(
    LinkCase{"f\xC3\xBCr.guide", "A/B/C/D/E/f\xC3\xBCr.guide"},
    LinkCase{"F\xC3\x9CR.guide", "A/B/C/D/E/f\xC3\xBCr.guide"},
    LinkCase{"bilder-\xC3\x84/KARTE.guide", "A/B/C/D/E/Bilder-\xC3\xA4/Karte.guide"}));

// A file system over the real one that records the folders it lists.
class ListingFileSystem : public FileSystem {
public:
    bool fileExists(const QString &path) override { return real_.fileExists(path); }
    std::unique_ptr<TextStream> openTextFile(const QString &path) override
    {
        return real_.openTextFile(path);
    }
    bool entryExists(const QString &path) override { return real_.entryExists(path); }
    QStringList folderNames(const QString &folder) override
    {
        listed.append(folder);
        return real_.folderNames(folder);
    }
    QStringList listed;

private:
    LocalFileSystem real_;
};

// Fault guarded: a mend must never change a link that works as written, so
// nothing is looked up unless the path as built names no file.
TEST(CrossFileMends, AreNotTriedForAFileThatExistsAsWritten)
{
    Scratch scratch;
    HeadlessPlatform host(scratch.folder());
    Platform &base = host.platform();
    ListingFileSystem files;
    Platform platform{base.messages, base.dialog, files, base.pictures, base.clipboard, base.program, base.windows, base.store};
    MainWindow w(platform);
    const QString dir = scratch.folder() + QLatin1Char('/');
    putFile((dir + QStringLiteral("a.guide")).toUtf8(), "@NODE Main\nx\n@ENDNODE\n");
    putFile((dir + QStringLiteral("b.guide")).toUtf8(), "b\n");
    putFile((dir + QStringLiteral("C.guide")).toUtf8(), "c\n");
    w.load(dir + QStringLiteral("a.guide"));
    for (const char *name : {"b.guide", "c.guide"}) {
        w.List1.append(QStringLiteral("@NODE \"%1/Main\"").arg(QLatin1String(name)));
        w.List1.setPosition(w.List1.count() - 1);
        w.ReadSelLink();
    }
    EXPECT_EQ(files.listed, QStringList{dir});
    EXPECT_EQ(w.state.docfile, dir + QStringLiteral("C.guide"));
}

// A Latin-1 file name from the command line (its bytes decoded as Latin-1)
// opens as every kind of document, and a guide found in a Latin-1 folder
// finds its other files there too; the title shows the decoded name.
class Latin1Document : public ::testing::Test {
protected:
    void TearDown() override { removeTree(folder()); }
    QByteArray folder() const { return QFile::encodeName(g.scratch.folder()) + "/Hilfe-f\xFC" "r"; }
    QString put(const QByteArray &name, const QByteArray &bytes)
    {
        const QByteArray native = folder() + '/' + name;
        putFile(native, bytes);
        return QString::fromLatin1(native);
    }
    GuideViewer g;
};

TEST_F(Latin1Document, TextOpens)
{
    const QString path = put("Notiz-\xE4.txt", "Notiz\n");
    g.v.start(path);
    EXPECT_EQ(g.w().tb.text(), QStringLiteral("Notiz\n"));
    EXPECT_EQ(g.w().window.caption(), docTitle(path));
    EXPECT_TRUE(path.contains(QStringLiteral("Hilfe-f\u00fcr/Notiz-\u00e4.txt")));
}

TEST_F(Latin1Document, PictureOpens)
{
    // A 1 x 1 BMP, 24 bits a pixel: file header, info header, one padded row.
    const QByteArray bmp = QByteArray::fromHex("424d3a000000000000003600000028000000010000000100000001001800"
                                               "000000000400000000000000000000000000000000000000"
                                               "0000ff00");
    const QString path = put("Bild-\xE4.bmp", bmp);
    g.v.start(path);
    ASSERT_TRUE(g.w().Image1.picture());
    EXPECT_EQ(g.w().Image1.picture()->path(), path);
}

TEST_F(Latin1Document, GuideFindsItsOtherFilesInTheSameForm)
{
    const QString guide = put("Anleitung.guide", "@NODE Main \"Inhalt\"\nStart\n@ENDNODE\n");
    const QString other = put("\xDC" "bersicht.guide", "Other file\n");
    g.v.start(guide);
    MainWindow &w = g.w();
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("Start\n"));
    w.List1.append(QStringLiteral("@NODE \"\u00dcbersicht.guide/Main\""));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(w.state.docfile, other);
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("Other file\n"));
}

} // namespace
} // namespace glimmet::test
