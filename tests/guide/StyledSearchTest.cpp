// Find over a whole guide (findInGuide) and the targets of links into other
// folders (resolveStyledTarget), each a table of cases on one small guide.
#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledTargets.h"
#include "platform/headless/MemoryFileStore.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

using namespace guide;

// Node texts as shown: "one Apple", "two", "three apple @{b}" markup
// removed, so a match counts in shown text, not in the source.
const QString kThreeNodes = QStringLiteral("@database x\n"
                                           "@node one\nfirst apple\n"
                                           "@node two\n@{b}pear@{ub} only\n"
                                           "@node three\nA@{i}PPLE@{ui} and apple\n");

// Nodes count from 0 in file order, and positions count characters of the shown text of a node.
struct SearchCase {
    const char *what;
    QString needle;
    int startNode, startPos;
    int node, start; // expected match; node -1: none
};

// The shown texts searched are "first apple" (node 0), "pear only" (node 1) and "APPLE and apple"
// (node 2). The search runs from the start position to the end of its node, through the following
// nodes, round to node 0, and last through the start node again from its beginning.
TEST(StyledSearch, FindGoesOnceRoundInFileOrderIgnoringCase)
{
    MemoryFileStore store;
    store.addFile(QStringLiteral("/g/a.guide"), kThreeNodes.toUtf8());
    GuideLibrary library(store);
    const auto guide = library.open(QStringLiteral("/g/a.guide"));
    ASSERT_TRUE(guide);
    // Worked positions: "first " has 6 characters, so apple is at 6 in node 0, and a start at 7 is
    // past it and goes on to node 2. There "APPLE and " has 10 characters, so a start at 1 skips
    // the match at 0 and finds the one at 10. For pear, a start at 2 in node 1 misses the match at
    // 0, which is found only when the round comes back to that node.
    const SearchCase cases[] = {
        {"from the top of the start node", QStringLiteral("apple"), 0, 0, 0, 6},
        {"after a match in the start node: the next node holding it", QStringLiteral("apple"), 0, 7, 2, 0},
        // A match across a style change: shown text, not markup.
        {"letter case ignored, across runs", QStringLiteral("aPpLe AND"), 1, 0, 2, 0},
        {"later in the same node", QStringLiteral("apple"), 2, 1, 2, 10},
        {"after the last node it wraps to the first", QStringLiteral("first"), 2, 3, 0, 0},
        {"once round ends with the start node's text before the start", QStringLiteral("pear"), 1, 2, 1, 0},
        {"a text no node holds", QStringLiteral("plum"), 1, 0, -1, 0},
        {"markup is never found", QStringLiteral("@{b}"), 0, 0, -1, 0},
        {"an empty text finds nothing", QString(), 0, 0, -1, 0},
        {"a start node out of range finds nothing", QStringLiteral("apple"), 3, 0, -1, 0},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<GuideMatch> m = findInGuide(library, *guide, c.needle, c.startNode, c.startPos);
        // With no match expected, the start in the table has no meaning and is not compared.
        if (c.node < 0) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        // Has to stop the test on failure, since the lines below read through m.
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->node, c.node);
        EXPECT_EQ(m->start, c.start);
        // The length is that of the needle even where the match spans several runs, as "aPpLe AND"
        // does in node 2.
        EXPECT_EQ(m->length, c.needle.size());
    }
}

// A case expects either a target, with file and node, or a failure text. An empty node beside a
// file means the target is the whole file.
struct TargetCase {
    const char *what;
    QString holder, target;
    QString file, node; // expected; empty file: the failure
    QString failure;
};

// The holder lies two folders below /v, so one leading slash reaches /v/docs and two reach /v. The
// names on disk differ in letter case from the links, and the expected results carry the spelling
// of the disk and of the @node line.
TEST(StyledTargets, LinksIntoOtherFoldersFollowTheCrossFilePathRules)
{
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/v"));
    store.addFolder(QStringLiteral("/v/docs"));
    store.addFolder(QStringLiteral("/v/docs/sub"));
    store.addFolder(QStringLiteral("/v/Docs2"));
    // The same text serves as the holder and as Other.Guide, so both have the nodes Main and Part;
    // only the file in the result tells which one was found.
    const QByteArray guide("@database x\n@node Main\n@node Part\n");
    store.addFile(QStringLiteral("/v/docs/sub/a.guide"), guide);
    store.addFile(QStringLiteral("/v/docs/Other.Guide"), guide);
    // Its content is not guide text, so the link ending in /main is expected to give the whole
    // file with no node.
    store.addFile(QStringLiteral("/v/Docs2/Pic.iff"), QByteArray("FORM"));
    store.addFolder(QStringLiteral("/v/docs/sub/inner"));
    // A guide with no @node line, for the case where the file exists but has no node to show.
    store.addFile(QStringLiteral("/v/docs/sub/inner/empty.guide"), QByteArray("@database x\n"));
    GuideLibrary library(store);
    const QString holder = QStringLiteral("/v/docs/sub/a.guide");
    const TargetCase cases[] = {
        {"a node of the holder", holder, QStringLiteral("part"), holder, QStringLiteral("Part"), {}},
        {"a leading / goes up a folder", holder, QStringLiteral("/other.guide/part"),
         QStringLiteral("/v/docs/Other.Guide"), QStringLiteral("Part"), {}},
        {"two leading / go up two folders, letter case ignored", holder, QStringLiteral("//docs2/pic.iff/main"),
         QStringLiteral("/v/Docs2/Pic.iff"), QString(), {}},
        {"a volume name looks in the parent folders", holder, QStringLiteral("Work:Other.guide/Main"),
         QStringLiteral("/v/docs/Other.Guide"), QStringLiteral("Main"), {}},
        {"a missing file is named as the holder's folder joined with the path as written", holder,
         QStringLiteral("sub2/../gone.guide/x"), QString(), QString(),
         QStringLiteral("File does not exist: /v/docs/sub/sub2/../gone.guide")},
        {"a guide named whole without a node has no main node", holder, QStringLiteral("inner/empty.guide"),
         QString(), QString(), QStringLiteral("Link does not exist!")},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.what);
        const StyledResolution r = resolveStyledTarget(library, c.holder, c.target);
        if (c.file.isEmpty()) {
            EXPECT_FALSE(r.to.has_value());
            EXPECT_EQ(r.failure.toStdString(), c.failure.toStdString());
            continue;
        }
        // Prints the failure text when a target was expected but none came back.
        ASSERT_TRUE(r.to.has_value()) << r.failure.toStdString();
        EXPECT_EQ(r.to->file.toStdString(), c.file.toStdString());
        EXPECT_EQ(r.to->node.toStdString(), c.node.toStdString());
        // Ties the two fields together: wholeFile must be set exactly when no node is expected.
        EXPECT_EQ(r.to->wholeFile, c.node.isEmpty());
    }
}

} // namespace
} // namespace glimmet::test
