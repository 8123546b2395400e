// What the guide library takes for a guide, how the database cuts a guide
// into nodes, and a file shown whole as a text page.
#include "guide/GuideLibrary.h"
#include "guide/StyledReader.h"
#include "platform/headless/MemoryFileStore.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

using namespace guide;

// Writes the byte-order mark FF FE and then each UTF-16 unit low byte first, so "@" becomes 40 00.
// Characters outside the basic plane need no special care, as a QString already holds them as two
// units.
QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

struct OpenCase {
    const char *what;
    QByteArray bytes;
    bool guide;
};

TEST(StyledDatabase, AGuideIsAFileWhoseFirstLineBeginsWithDatabase)
{
    // U+017F, the long s, equals "s" once case is folded, so it passes in both encodings. Its
    // UTF-8 literal is split before the "e", which would otherwise be read as another hex digit of
    // the escape. The picture gives its length because the bytes contain NULs, at which a plain
    // literal would be cut off.
    const OpenCase cases[] = {
        {"letter case ignored", "@DataBase x\n@node main\n", true},
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF@database\n", true},
        {"UTF-16 with its byte-order mark", utf16le(QStringLiteral("@database x\n@node main\n")), true},
        {"UTF-16 with a letter that folds to an ASCII one", utf16le(QStringLiteral("@DATABA\u017Fe\n")), true},
        {"UTF-8 with that letter", "@databa\xC5\xBF" "e\n", true},
        {"a picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
        {"Windows-1252 bytes after it", "@database \xE9t\xE9\n", true},
        {"a blank before it", " @database\n", false},
        {"on the second line", "\n@database\n", false},
        {"an empty file", "", false},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the same path, so it gets its own store and library and cannot be
        // answered from a guide opened earlier.
        MemoryFileStore store;
        store.addFile(QStringLiteral("/g/a.guide"), c.bytes);
        GuideLibrary library(store);
        EXPECT_EQ(library.open(QStringLiteral("/g/a.guide")) != nullptr, c.guide);
    }
}

TEST(StyledDatabase, OnlyRegularFilesAreOpened)
{
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/g"));
    store.addNode(QStringLiteral("/g/fifo"), MemoryFileStore::Entry::Kind::Fifo);
    store.addNode(QStringLiteral("/g/device"), MemoryFileStore::Entry::Kind::Device);
    GuideLibrary library(store);
    // A folder, a pipe, a device and a missing path are refused alike by both ways in, as a guide
    // and as plain text. Opening a pipe that nobody writes to could wait forever, so the kind has
    // to be known before reading.
    for (const char *path : {"/g", "/g/fifo", "/g/device", "/g/missing"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(library.open(QString::fromLatin1(path)));
        EXPECT_FALSE(library.readText(QString::fromLatin1(path), 1 << 20));
    }
}

// Nodes are places in the one text: names, titles and their lines.
TEST(StyledDatabase, NodesRunToEndnodeTheNextNodeOrTheEnd)
{
    // The line "lost" lies between @endnode and the next @node and belongs to no node. Node three
    // has no @endnode and stops at the following header; the last one runs to the end of the text.
    const QString text = QStringLiteral("@database x\n@toc Two\n"
                                        "@node One \"First title\"\none\n@endnode\nlost\n"
                                        "@NODE \"Two words\" rest of line\n@title \"Own\"\ntwo\n"
                                        "@node three\nthree\n@node One\nshadowed\n");
    const GuideDatabase g(QStringLiteral("/g/a.guide"), text);
    ASSERT_EQ(g.nodeCount(), 4);
    EXPECT_EQ(g.folder(), QStringLiteral("/g/"));
    EXPECT_EQ(g.global().toc, QStringLiteral("Two"));
    EXPECT_EQ(g.nodeText(0), QStringLiteral("one\n"));
    EXPECT_EQ(g.nodeTitle(0), QStringLiteral("First title"));
    EXPECT_EQ(g.nodeName(1), QStringLiteral("Two words"));
    // An @title line inside the node supplies the title, yet it remains part of the node's text,
    // as the next check shows. A node with no title at all, like three, goes by its name.
    EXPECT_EQ(g.nodeTitle(1), QStringLiteral("Own"));
    EXPECT_EQ(g.nodeText(1), QStringLiteral("@title \"Own\"\ntwo\n"));
    EXPECT_EQ(g.nodeTitle(2), QStringLiteral("three"));
    EXPECT_EQ(g.nodeText(3), QStringLiteral("shadowed\n"));
    EXPECT_EQ(g.findNode(QStringLiteral("two WORDS")), 1);
    EXPECT_EQ(g.findNode(QStringLiteral("one")), 0); // the first of two namesakes
    // Names are compared whole apart from letter case, so the beginning of "Two words" finds
    // nothing.
    EXPECT_EQ(g.findNode(QStringLiteral("Tw")), -1);
    EXPECT_EQ(g.mainNode(), 0); // no "main": the first node
}

TEST(StyledDatabase, AFileShownWholeIsOneUnwrappedParagraphALine)
{
    // Commands are not carried out here: "@{b}" stays as text and turns nothing bold. The empty
    // line keeps its place as a paragraph without runs, source lines count from 0, and the final
    // line break does not start a fourth paragraph.
    const StyledPage p = readStyledText(QStringLiteral("/g/notes.txt"), QStringLiteral("@{b}one\n\n\tthree\n"));
    EXPECT_EQ(p.kind, StyledKind::Text);
    ASSERT_EQ(p.paragraphs.size(), 3u);
    EXPECT_EQ(p.paragraphs[0].runs.at(0).text, QStringLiteral("@{b}one"));
    EXPECT_FALSE(p.paragraphs[0].runs.at(0).bold);
    EXPECT_TRUE(p.paragraphs[1].runs.empty());
    EXPECT_EQ(p.paragraphs[2].sourceLine, 2);
    EXPECT_FALSE(p.paragraphs[2].wrap);
    EXPECT_TRUE(p.links.empty());
    EXPECT_FALSE(p.nav.main.has_value());
}

} // namespace
} // namespace glimmet::test
