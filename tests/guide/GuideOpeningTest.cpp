// Opening a guide: its path and folder, the form of its main-node
// reference, and the Main press that shows the main node.
#include "app/GuideOpening.h"
#include "guide/GuideViewer.h"
#include "page/History.h"

#include <gtest/gtest.h>

#include <functional>

namespace glimmet::test {
namespace {

// Opens `text` as docfile `path` the way startup does, without a file.
void openAs(MainWindow &w, const QString &path, const QString &text)
{
    w.state.docfile = path;
    w.state.nodeguard = true;
    w.state.fso = true;
    w.tb.setText(text);
    openGuide(w);
}

TEST(GuideOpening, CutsTheFolderBackToItsLastSlash)
{
    GuideViewer g;
    const QString path = g.open(QStringLiteral("sub/help.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    EXPECT_EQ(g.w().state.guidefile, path);
    EXPECT_EQ(g.w().state.guidedir, GuideViewer::folder() + QStringLiteral("/sub/"));
}

// A bare file name has no folder part: guidedir is empty, and other files
// are looked for in the current folder.
TEST(GuideOpening, ABareFileNameHasAnEmptyFolder)
{
    GuideViewer g;
    g.store.addFile(QStringLiteral("bare.guide"), "@NODE Main\n@{\"o\" LINK \"o.guide/Main\"}\n@ENDNODE\n");
    g.store.addFile(QStringLiteral("o.guide"), "other\n");
    g.start(QStringLiteral("bare.guide"));
    EXPECT_EQ(g.w().state.guidefile, QStringLiteral("bare.guide"));
    EXPECT_EQ(g.w().state.guidedir, QString());
    g.w().linkButtonClick(0);
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(g.w().state.docfile, QStringLiteral("o.guide"));
    EXPECT_EQ(g.w().Label1.caption(), QStringLiteral("other\n"));
}

TEST(GuideOpening, ChoosesTheFormOfTheMainReference)
{
    const QString farQuoted = QStringLiteral("@NODE Main2\n") + QString(40000, QLatin1Char('x'))
                            + QStringLiteral("\n@NODE \"Main\"\n");
    const struct {
        QString text;
        const char *reference;
    } cases[] = {
        {QStringLiteral("@node \"main\"\nx\n"), "@NODE \"Main\""}, // letter case ignored
        {QStringLiteral("@NODE Main \"Contents\"\nx\n"), "@NODE Main"},
        {farQuoted, "@NODE \"Main\""},                           // beyond the first 32767 characters
        {QString(), "@NODE Main"},
    };
    for (const auto &c : cases) {
        GuideViewer g;
        openAs(g.w(), QStringLiteral("/nowhere/x.guide"), c.text);
        ASSERT_GE(g.w().List1.count(), 1);
        EXPECT_EQ(g.w().List1.entry(0), QString::fromLatin1(c.reference));
    }
}

TEST(GuideOpening, AtStartupLeavesTwoCopiesWithTheSecondCurrent)
{
    GuideViewer g;
    g.open(QStringLiteral("q.guide"), QStringLiteral("@NODE \"Main\" \"Top\"\nhi\n@ENDNODE\n"));
    EXPECT_EQ(g.w().List1.entries(), QStringList({"@NODE \"Main\"", "@NODE \"Main\""}));
    EXPECT_EQ(g.w().List1.position(), 1);
    EXPECT_EQ(g.w().state.nodename, QStringLiteral("Top"));
}

// Whatever keeps the guide from being read (nothing there, a folder, a
// FIFO, a dangling link, a read that fails part-way), the node search gives
// up and the window shows an empty text document.
TEST(GuideOpening, AGuideThatCannotBeReadGivesUp)
{
    using Kind = MemoryFileStore::Entry::Kind;
    const QString path = GuideViewer::path(QStringLiteral("x.guide"));
    const struct {
        const char *name;
        std::function<void(MemoryFileStore &)> setUp;
    } cases[] = {
        {"missing", [](MemoryFileStore &) {}},
        {"folder", [&](MemoryFileStore &s) { s.addFolder(path); }},
        {"fifo", [&](MemoryFileStore &s) { s.addNode(path, Kind::Fifo); }},
        {"dangling link", [&](MemoryFileStore &s) { s.addLink(path, GuideViewer::path(QStringLiteral("gone"))); }},
        {"read fails", [&](MemoryFileStore &s) {
             s.addFile(path, "@NODE Main\nx\n@ENDNODE\n");
             s.readChunk = 3;
             s.fault = MemoryFileStore::Fault::ReadFails;
         }},
    };
    for (const auto &c : cases) {
        GuideViewer g;
        g.store.addFolder(GuideViewer::folder());
        c.setUp(g.store);
        g.start(path);
        EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")}) << c.name;
        EXPECT_EQ(g.w().state.guidefile, QString()) << c.name;
        EXPECT_TRUE(g.w().tb.visible()) << c.name;
        EXPECT_EQ(g.w().tb.text(), QString()) << c.name;
    }
}

TEST(GuideOpening, AGuideWithoutAMainNodeGivesUp)
{
    GuideViewer g;
    g.open(QStringLiteral("nomain.guide"), QStringLiteral("@NODE Other\nx\n@ENDNODE\n"));
    EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")});
    EXPECT_EQ(g.w().state.docfile, QString());
    EXPECT_EQ(g.w().List1.count(), 2);
}

} // namespace
} // namespace glimmet::test
