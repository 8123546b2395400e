// ReadSelLink on files of the in-memory store: finding a node, its title,
// the search guard, giving up, reads that fail, the cross-file view and the
// closing steps.
#include "guide/GuideViewer.h"
#include "support/Titles.h"
#include "page/History.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

using Fault = MemoryFileStore::Fault;

// Smallest guide with something to follow: Main has one line of text and one link, and the link
// leads to Intro, whose single line differs from Main's, so the page text alone tells which node
// was read.
const QString kTwoNodes = QStringLiteral(
    "@DATABASE x\n"
    "@NODE Main \"Contents\"\n"
    "Hello\n"
    "@{\"Intro\" LINK Intro}\n"
    "@ENDNODE\n"
    "@NODE Intro \"Introduction\"\n"
    "First line\n"
    "@ENDNODE\n");

TEST(OpeningAGuide, ShowsItsMainNode)
{
    GuideViewer g;
    const QString path = g.open(QStringLiteral("a.guide"), kTwoNodes);
    MainWindow &w = g.w();
    EXPECT_EQ(w.window.caption(), guidePageTitle(path, QStringLiteral("Contents")));
    // Opening leaves the main node in the history twice with the second entry selected. Tests that
    // append a reference therefore put it third, and the count of 3 in GivingUp rests on this.
    EXPECT_EQ(w.List1.entries(), QStringList({"@NODE Main", "@NODE Main"}));
    EXPECT_EQ(w.List1.position(), 1);
    // The link's place is filled with blanks, floor(14 * 5 / 5) + 1 = 15 for the five letters of
    // "Intro"; its label appears on the button instead.
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("Hello\n") + QString(15, QLatin1Char(' ')) + QStringLiteral("\n"));
    // Two lines are shown; the third counted is the bare @ENDNODE, which ends the node without
    // reaching the page.
    EXPECT_EQ(w.state.linecount, 3);
    EXPECT_EQ(w.state.linkcount, 1);
    EXPECT_TRUE(w.CmdBtn[0].visible());
    EXPECT_EQ(w.CmdBtn[0].caption(), QStringLiteral("Intro"));
    // The link stands on the second page line, so its top is 475 + 240 = 715, the number the slot
    // holds below.
    EXPECT_EQ(w.CmdBtn[0].top(), kPageOrigin + kPageLineHeight);
    EXPECT_EQ(w.state.linkslots[0].target, QStringLiteral("Intro"));
    EXPECT_EQ(w.state.linkslots[0].top, 715);
    EXPECT_FALSE(w.CmdBtn[1].visible());
    EXPECT_TRUE(w.Label1.visible());
    EXPECT_FALSE(w.tb.visible());
    EXPECT_TRUE(g.takeMessages().isEmpty());
}

TEST(OpeningAGuide, PutsEachLinkOnItsButtonAndSlot)
{
    GuideViewer g;
    g.open(QStringLiteral("w.guide"), QStringLiteral("@NODE Main\nRead the @{\"Intro\" LINK Intro} first.\n"
                                                      "See @{\"A\" LINK a} and @{\"Bb\" LINK b}.\n@ENDNODE\n"));
    MainWindow &w = g.w();
    // Left is the number of cells before the link times 97.5: "Read the" is 8 cells, giving 780,
    // and "See" is 3, giving 292.5. "Bb" starts at cell 10, giving 975, because the line goes on
    // at cell 6 after the first button and " and" adds 4. Width is 90 a letter plus 65, so "Intro"
    // gets 450 + 65 = 515. The comparisons are exact, which works as these values have exact float
    // forms.
    const struct {
        const char *caption;
        float left, top, width;
        const char *target;
    } want[] = {{"Intro", 780, 475, 515, "Intro"}, {"A", 292.5, 715, 155, "a"}, {"Bb", 975, 715, 245, "b"}};
    ASSERT_EQ(w.state.linkcount, 3);
    for (int k = 0; k < 3; ++k) {
        const Button &b = w.CmdBtn[size_t(k)];
        EXPECT_TRUE(b.visible()) << k;
        EXPECT_EQ(b.caption(), QString::fromLatin1(want[k].caption)) << k;
        EXPECT_EQ(b.left(), want[k].left) << k;
        EXPECT_EQ(b.top(), want[k].top) << k;
        EXPECT_EQ(b.width(), want[k].width) << k;
        EXPECT_EQ(b.height(), kPageLineHeight) << k;
        EXPECT_EQ(w.state.linkslots[size_t(k)].target, QString::fromLatin1(want[k].target)) << k;
        EXPECT_EQ(w.state.linkslots[size_t(k)].top, qint32(want[k].top)) << k;
    }
    EXPECT_EQ(w.state.linecount, 3);
}

// One search: the header line as it stands in the guide against the reference as it stands in the
// history. The two may be spelt differently, and that difference is what each case tries.
struct SearchCase {
    const char *header;
    const char *reference;
    bool found;
    const char *nodename; // after the search, "previous" set before
};

class ReferenceForms : public ::testing::TestWithParam<SearchCase> {};

// The node sought comes second in the file, after Start, so the search has to pass a header that
// does not match. The viewer's state is set by hand and ReadSelLink called directly, which keeps
// the result free of what opening a guide does to the history or the title.
TEST_P(ReferenceForms, FindTheHeaderAndTakeItsTitle)
{
    const SearchCase &c = GetParam();
    GuideViewer g;
    const QString path = g.write(QStringLiteral("r.guide"),
                                 QStringLiteral("@NODE Start \"S\"\nx\n@ENDNODE\n") + QString::fromLatin1(c.header)
                                     + QStringLiteral("\nbody\n@ENDNODE\n"));
    g.start(path);
    // Drops whatever starting on a guide without a Main node has reported, so that the checks
    // below see the messages of this search alone.
    g.takeMessages();
    MainWindow &w = g.w();
    w.state.guidefile = path;
    // A marker that shows whether the search wrote a title: it survives a failed search and a
    // header without a title, while an empty title "" replaces it with an empty string.
    w.state.nodename = QStringLiteral("previous");
    w.List1.append(QString::fromLatin1(c.reference));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    if (c.found) {
        EXPECT_TRUE(g.takeMessages().isEmpty());
        EXPECT_EQ(w.Label1.caption(), QStringLiteral("body\n"));
        EXPECT_EQ(w.state.guidefile, path);
    } else {
        EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")});
        // Giving up forgets the guide's path, whereas a search that succeeds leaves it in place.
        EXPECT_EQ(w.state.guidefile, QString());
    }
    EXPECT_EQ(w.state.nodename, QString::fromLatin1(c.nodename));
}

// Quotes around the name are overlooked in the header but not in the reference, and letter case
// does not matter. The title is what follows the name less its first and last character, whether
// or not these are quotes: "Contents" in quotes gives Contents, but the bare word gives ontent. A
// line number after the name in the reference is not split off, so "Intro 0" finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReferenceForms,
    ::testing::Values(SearchCase{"@NODE \"Main\" \"Contents\"", "@NODE Main", true, "Contents"},
                      SearchCase{"@NODE Main \"Contents\"", "@NODE \"Main\"", false, "previous"},
                      SearchCase{"@NODE main \"Contents\"", "@NODE Main", true, "Contents"},
                      SearchCase{"@NODE Main", "@NODE Main", true, "previous"},
                      SearchCase{"@NODE Main \"\"", "@NODE Main", true, ""},
                      SearchCase{"@NODE Main Contents", "@NODE Main", true, "ontent"},
                      SearchCase{"@NODE Intro \"I\"", "@NODE Intro 0", false, "previous"}));

// The guard counts read attempts: a header on line 32760 is found, one on
// line 32761 is not.
TEST(SearchGuard, EndsAfter32760Attempts)
{
    for (const auto &[headerLine, found] : {std::pair{32760, true}, std::pair{32761, false}}) {
        GuideViewer g;
        QString text = QStringLiteral("@NODE Main\nmain\n@ENDNODE\n");
        // Main takes three lines, so headerLine - 4 fillers bring the count to headerLine - 1 and
        // the Far header lands on headerLine itself: 3 + 32756 = 32759 lines stand before it in
        // the first round.
        text += QStringLiteral("filler\n").repeated(headerLine - 4);
        text += QStringLiteral("@NODE Far \"Far\"\nfar away\n@ENDNODE\n");
        g.open(QStringLiteral("long.guide"), text);
        MainWindow &w = g.w();
        w.List1.append(QStringLiteral("@NODE Far"));
        w.List1.setPosition(w.List1.count() - 1);
        w.ReadSelLink();
        EXPECT_EQ(w.Label1.caption() == QStringLiteral("far away\n"), found) << headerLine;
        EXPECT_EQ(g.takeMessages().size(), found ? 0 : 1) << headerLine;
    }
}

TEST(GivingUp, ShowsTheMessageAndAnEmptyTextDocument)
{
    GuideViewer g;
    g.open(QStringLiteral("three.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    MainWindow &w = g.w();
    w.List1.append(QStringLiteral("@NODE Missing"));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    // The last message is checked rather than the whole list, as nothing has emptied the list
    // since the guide was opened.
    EXPECT_EQ(g.host.messages.last(), QStringLiteral("Unable to find main node in Guidefile!"));
    EXPECT_EQ(w.state.docfile, QString());
    EXPECT_EQ(w.state.guidefile, QString());
    EXPECT_EQ(w.state.guidedir, QString());
    EXPECT_TRUE(w.tb.visible());
    EXPECT_EQ(w.tb.text(), QString());
    EXPECT_EQ(w.window.caption(), kUntitled);
    // The history stays; the give-up neither renders nor sets a page title.
    EXPECT_EQ(w.List1.count(), 3);
    // The attempts past the end of the file are not made as reads.
    ASSERT_TRUE(g.lastStream());
    EXPECT_EQ(g.lastStream()->readsPastEnd(), 0);
}

TEST(GivingUp, WithoutTheGuardEndsAtTheEndOfTheFile)
{
    GuideViewer g;
    g.open(QStringLiteral("g.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    MainWindow &w = g.w();
    // With the guard off no number of attempts bounds the search, so the end of the file has to
    // stop it; otherwise this test would not return.
    w.state.nodeguard = false;
    w.List1.append(QStringLiteral("@NODE Missing"));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")});
    EXPECT_EQ(w.state.guidefile, QString());
}

TEST(GivingUp, AGuideThatCanNoLongerBeRead)
{
    GuideViewer g;
    const QString path = g.open(QStringLiteral("gone.guide"), kTwoNodes);
    g.store.remove(path);
    // Going to the main node reads the guide from the store again instead of using what was read
    // at opening, which is why removing the file in between is noticed.
    g.w().mainClick();
    EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")});
    EXPECT_TRUE(g.w().tb.visible());
}

// The guide's reads going wrong after it has opened, each page being read
// anew: a read interrupted by a signal is tried again and the page comes
// whole; a read that fails part-way shows nothing of the node and gives up
// as a guide that can no longer be read does.
TEST(ReadFaults, AreTriedAgainOrGiveUp)
{
    for (const auto &[fault, shown] : {std::pair{Fault::ReadInterrupted, true}, std::pair{Fault::ReadFails, false}}) {
        GuideViewer g;
        g.store.readChunk = 3; // the node lies many reads into the file
        g.open(QStringLiteral("faults.guide"), kTwoNodes);
        // Set after opening, so that the guide loads normally and the fault first meets the read
        // made by the link click.
        g.store.fault = fault;
        MainWindow &w = g.w();
        w.linkButtonClick(0);
        if (shown) {
            EXPECT_TRUE(g.takeMessages().isEmpty());
            EXPECT_EQ(w.Label1.caption(), QStringLiteral("First line\n"));
            EXPECT_EQ(w.state.nodename, QStringLiteral("Introduction"));
        } else {
            EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Unable to find main node in Guidefile!")});
            EXPECT_EQ(w.state.guidefile, QString());
            EXPECT_TRUE(w.tb.visible());
        }
    }
}

TEST(ClosingSteps, MakeThePageTallEnoughAndCloseTheFile)
{
    // The page is at least 100000 high and grows beyond that by 240 a counted line: 499 lines and
    // the @ENDNODE make 500 * 240 = 120000, while 11 counted lines would need just 2640 and get
    // the minimum.
    for (const auto &[lines, height] : {std::pair{10, 100000.0f}, std::pair{499, 120000.0f}}) {
        GuideViewer g;
        const QString path = g.write(QStringLiteral("tall.guide"), QStringLiteral("@NODE Main\n")
                                                                      + QStringLiteral("line\n").repeated(lines)
                                                                      + QStringLiteral("@ENDNODE\n"));
        g.w().load(path);
        EXPECT_EQ(g.w().state.linecount, lines + 1);
        EXPECT_EQ(g.w().Label1.height(), height) << lines;
        // Read whole into the text box, then once for the page.
        EXPECT_EQ(g.store.opened.count(path), 2);
        ASSERT_TRUE(g.lastStream());
        EXPECT_TRUE(g.lastStream()->closed());
    }
}

// A guide is open at its Main node, with a second file beside it in the same folder. References of
// the form file/node are then read from the first guide, and each test looks at what changes and
// what stays of the guide's own state.
class CrossFileView : public ::testing::Test {
protected:
    void SetUp() override
    {
        guidePath = g.open(QStringLiteral("a.guide"),
                           QStringLiteral("@NODE Main \"Contents\"\n@{\"Other\" LINK \"other.guide/Main\"}\n@ENDNODE\n"));
        // Blank lines, an in-line command and a last line without a line break are there on
        // purpose: they show what the plain view drops, keeps and completes.
        g.write(QStringLiteral("other.guide"), QStringLiteral("@NODE Main\n\n@{b}kept@{ub}\n\n@ENDNODE"));
        dir = GuideViewer::folder() + QLatin1Char('/');
    }
    // Adds the reference to the end of the history and selects it, since ReadSelLink works on the
    // selected entry.
    void show(const QString &reference)
    {
        g.w().List1.append(reference);
        g.w().List1.setPosition(g.w().List1.count() - 1);
        g.w().ReadSelLink();
    }

    GuideViewer g;
    QString guidePath;
    QString dir;
};

TEST_F(CrossFileView, ShowsTheOtherFileAsPlainText)
{
    MainWindow &w = g.w();
    show(QStringLiteral("@NODE \"other.guide/Main\""));
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(w.state.docfile, dir + QStringLiteral("other.guide"));
    EXPECT_EQ(w.state.nodename, QStringLiteral("other.guide"));
    // The node name in the reference picks nothing out: the whole file is shown, header and
    // commands included. Its two empty lines are left out, which makes the count 3, and the last
    // line gains a line break.
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("@NODE Main\n@{b}kept@{ub}\n@ENDNODE\n"));
    EXPECT_EQ(w.state.linecount, 3);
    EXPECT_EQ(w.state.linkcount, 0);
    EXPECT_FALSE(w.CmdBtn[0].visible());
    // The guide's path must outlast the visit to the other file, because Back reads the guide's
    // node from it.
    EXPECT_EQ(w.state.guidefile, guidePath);
    EXPECT_EQ(w.window.caption(), guidePageTitle(dir + QStringLiteral("other.guide"), QStringLiteral("other.guide")));
    // Back shows the guide's node again, under the other file's path.
    w.backClick();
    EXPECT_EQ(w.state.linkcount, 1);
    EXPECT_EQ(w.window.caption(), guidePageTitle(dir + QStringLiteral("other.guide"), QStringLiteral("Contents")));
}

// Fault guarded: without a quote in the seventh place the name lost its
// first character ("ther.guide").
TEST_F(CrossFileView, NameWithoutQuoteStartsAtTheSeventhCharacter)
{
    show(QStringLiteral("@NODE other.guide/Main"));
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(g.w().state.docfile, dir + QStringLiteral("other.guide"));
    EXPECT_EQ(g.w().state.linecount, 3);
}

TEST_F(CrossFileView, MissingFileShowsTheMessageAndKeepsThePage)
{
    MainWindow &w = g.w();
    const QString page = w.Label1.caption();
    show(QStringLiteral("@NODE \"sub/none.guide/Main\""));
    EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("File does not exist: ") + dir + QStringLiteral("sub/none.guide")});
    EXPECT_EQ(w.Label1.caption(), page);
    EXPECT_EQ(w.state.linkcount, 1);
    // The title changes even though the page does not: it names the file that was asked for, while
    // text and link button still belong to the guide.
    EXPECT_EQ(w.window.caption(),
              guidePageTitle(dir + QStringLiteral("sub/none.guide"), QStringLiteral("sub/none.guide")));
}

TEST_F(CrossFileView, AFolderOrANodeIsNoFile)
{
    using Kind = MemoryFileStore::Entry::Kind;
    g.store.addFolder(dir + QStringLiteral("d.guide"));
    g.store.addNode(dir + QStringLiteral("fifo.guide"), Kind::Fifo);
    // The link itself exists but its target does not, so a check for the name alone would let it
    // through.
    g.store.addLink(dir + QStringLiteral("dangling.guide"), dir + QStringLiteral("gone.guide"));
    for (const char *name : {"d.guide", "fifo.guide", "dangling.guide"}) {
        show(QStringLiteral("@NODE \"%1/Main\"").arg(QLatin1String(name)));
        EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("File does not exist: ") + dir + QLatin1String(name)});
    }
}

// A file that stands there but whose read fails: nothing of it is shown
// (the page is emptied, with no message), and Back shows the guide again.
TEST_F(CrossFileView, AFileWhoseReadFailsShowsAnEmptyPage)
{
    MainWindow &w = g.w();
    // Small reads make the failure come after part of the file has been delivered, so the empty
    // page proves that this part was discarded.
    g.store.readChunk = 3;
    g.store.fault = Fault::ReadFails;
    show(QStringLiteral("@NODE \"other.guide/Main\""));
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(w.Label1.caption(), QString());
    EXPECT_EQ(w.state.linecount, 0);
    EXPECT_EQ(w.state.linkcount, 0);
    EXPECT_EQ(w.window.caption(), guidePageTitle(dir + QStringLiteral("other.guide"), QStringLiteral("other.guide")));
    // Back has to read the guide from the same store, so the fault must be lifted first.
    g.store.fault = Fault::None;
    w.backClick();
    EXPECT_EQ(w.state.linkcount, 1);
}

} // namespace
} // namespace glimmet::test
