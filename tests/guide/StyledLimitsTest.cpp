// The styled reader's limits on hostile guides, on real files in a
// temporary folder: every case must end with a defined, bounded page.
#include "guide/GuideLibrary.h"
#include "guide/StyledReader.h"
#include "platform/LocalFileStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace glimmet::test {
namespace {

using guide::StyledPage;

QString repeated(const QString &piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct LimitCase {
    const char *name;
    QString guide;                                  // /a.guide in the folder
    std::vector<std::pair<QString, QString>> files; // further files by name
    std::function<void(const StyledPage &)> check;
};

std::vector<LimitCase> limitCases()
{
    return {
        // A macro calling itself twice would double its work at each level:
        // the depth and the size limits both bound it.
        {"macro calling itself twice",
         QStringLiteral("@database x\n@macro m \"ab@{m}@{m}\"\n@node main\n@{m}\n"),
         {},
         [](const StyledPage &p) {
             const QString shown = p.shownText();
             EXPECT_FALSE(shown.isEmpty());
             EXPECT_LE(shown.size(), guide::kMacroBudget);
             EXPECT_FALSE(shown.contains(QLatin1String("@{")));
         }},
        // The size limit: an expansion that would pass 1 MiB shows nothing,
        // the ones before it show whole.
        {"macro expansions past 1 MiB",
         QStringLiteral("@database x\n@macro k \"%1\"\n@node main\n%2\n")
             .arg(QString(1000, QLatin1Char('k')), repeated(QStringLiteral("@{k}"), 2000)),
         {},
         [](const StyledPage &p) { EXPECT_EQ(p.shownText().size(), (guide::kMacroBudget / 1000) * 1000); }},
        // A macro whose arguments make it larger at every level.
        {"macro growing through its arguments",
         QStringLiteral("@database x\n@macro g \"@{g \\\"$1$1$1$1\\\"}$1\"\n@node main\n@{g abcdefgh}\n"),
         {},
         [](const StyledPage &p) { EXPECT_LE(p.shownText().size(), guide::kMacroBudget); }},
        // @embed of a file over 1 MiB inserts nothing.
        {"embed of a file over 1 MiB",
         QStringLiteral("@database x\n@node main\n@embed big.txt\nend\n"),
         {{QStringLiteral("big.txt"), QString(int(guide::kEmbedBytes) + 1, QLatin1Char('b'))}},
         [](const StyledPage &p) { EXPECT_EQ(p.shownText(), QStringLiteral("end")); }},
        // A file embedding itself many times a level: the total is bounded.
        {"embed fanning out",
         QStringLiteral("@database x\n@node main\n@embed fan.txt\n"),
         {{QStringLiteral("fan.txt"), repeated(QStringLiteral("@embed fan.txt\n"), 200) + QString(2000, QLatin1Char('f'))}},
         [](const StyledPage &p) { EXPECT_LE(p.shownText().size(), guide::kEmbedBudget + 200 * 4 * 4); }},
        // A guide embedding itself reads its own lines as node lines, 4 deep.
        {"embed of the guide itself",
         QStringLiteral("@database x\n@node main\nme\n@embed a.guide\n"),
         {},
         [](const StyledPage &p) { EXPECT_EQ(p.paragraphs.size(), 5u); }},
        // A node of a million links: all listed, each label its own run.
        {"a million links",
         QStringLiteral("@database x\n@node main\n") + repeated(QStringLiteral("@{\"x\" link main}"), 1000000)
             + QStringLiteral("\n"),
         {},
         [](const StyledPage &p) {
             ASSERT_EQ(p.links.size(), 1000000u);
             ASSERT_EQ(p.paragraphs.size(), 1u);
             EXPECT_EQ(p.paragraphs[0].runs.size(), 1000000u);
             EXPECT_EQ(p.links.back().to->node, QStringLiteral("main"));
         }},
        // A line of a hundred thousand "@{" and no "}" is text, read once.
        {"many @{ without end",
         QStringLiteral("@database x\n@node main\n") + repeated(QStringLiteral("@{b "), 100000) + QStringLiteral("\n"),
         {},
         [](const StyledPage &p) { EXPECT_EQ(p.shownText().size(), 400000); }},
    };
}

class StyledLimits : public ::testing::Test {
protected:
    void write(const QString &name, const QString &text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    StyledPage show(const QString &guideText)
    {
        write(QStringLiteral("a.guide"), guideText);
        const std::shared_ptr<const guide::GuideDatabase> g = library.open(dir.filePath(QStringLiteral("a.guide")));
        EXPECT_TRUE(g);
        return g ? guide::readStyledNode(library, *g, g->mainNode(), 0) : StyledPage{};
    }

    QTemporaryDir dir;
    LocalFileStore store;
    guide::GuideLibrary library{store};
};

TEST_F(StyledLimits, EveryHostileNodeGetsABoundedPage)
{
    for (const LimitCase &c : limitCases()) {
        SCOPED_TRACE(c.name);
        for (const auto &[name, text] : c.files)
            write(name, text);
        c.check(show(c.guide));
    }
}

// A FIFO named by @embed must not block the reader: nothing is inserted.
TEST_F(StyledLimits, EmbedOfAFifoInsertsNothingAndNeverBlocks)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    const StyledPage p = show(QStringLiteral("@database x\n@node main\n@embed pipe\nafter\n"));
    EXPECT_EQ(p.shownText(), QStringLiteral("after"));
}

// A guide changed on disk is read again; an unchanged one is the same database.
TEST_F(StyledLimits, TheLibraryReadsAGuideAgainOnlyWhenItChanged)
{
    write(QStringLiteral("a.guide"), QStringLiteral("@database x\n@node one\n"));
    const QString path = dir.filePath(QStringLiteral("a.guide"));
    const auto first = library.open(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(library.open(path), first);
    write(QStringLiteral("a.guide"), QStringLiteral("@database x\n@node one\n@node two\n"));
    const auto second = library.open(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->nodeCount(), 2);
    write(QStringLiteral("a.guide"), QStringLiteral("plain text\n"));
    EXPECT_FALSE(library.open(path));
}

} // namespace
} // namespace glimmet::test
