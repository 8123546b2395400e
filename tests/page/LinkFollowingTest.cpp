// Following links and moving in the history with Main, Back and Forward.
#include "guide/GuideViewer.h"
#include "page/History.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

// Node A links to B; B, C and D each show their own name.
const QString kGuide = QStringLiteral(
    "@NODE Main \"A\"\n"
    "@{\"to B\" LINK B}\n"
    "@ENDNODE\n"
    "@NODE B \"B\"\n"
    "@{\"to C\" LINK C} @{\"to D\" LINK D}\n"
    "@ENDNODE\n"
    "@NODE C \"C\"\nc\n@ENDNODE\n"
    "@NODE D \"D\"\nd\n@ENDNODE\n");

class History : public ::testing::Test {
protected:
    void SetUp() override { g.open(QStringLiteral("h.guide"), kGuide); }
    MainWindow &w() { return g.w(); }
    QStringList entries() { return w().List1.entries(); }
    int position() { return w().List1.position(); }
    GuideViewer g;
};

TEST_F(History, FollowingALinkAppendsAndShowsIt)
{
    w().linkButtonClick(0);
    EXPECT_EQ(entries(), QStringList({"@NODE Main", "@NODE Main", "@NODE B"}));
    EXPECT_EQ(position(), 2);
    EXPECT_EQ(w().state.nodename, QStringLiteral("B"));
    EXPECT_EQ(w().state.linkcount, 2);
}

TEST_F(History, NewEntriesGoToTheEndAndEarlierOnesStay)
{
    // [A, A, B, C] at 3; Back twice gives 1; a link to D from there gives
    // [A, A, B, C, D] at 4, and Back reaches C.
    w().linkButtonClick(0);
    w().linkButtonClick(0);
    w().backClick();
    w().backClick();
    EXPECT_EQ(position(), 1);
    w().List1.setPosition(2); // stand on B, whose second link leads to D
    w().ReadSelLink();
    w().linkButtonClick(1);
    EXPECT_EQ(entries(), QStringList({"@NODE Main", "@NODE Main", "@NODE B", "@NODE C", "@NODE D"}));
    EXPECT_EQ(position(), 4);
    w().backClick();
    EXPECT_EQ(w().state.nodename, QStringLiteral("C"));
}

TEST_F(History, BackAndForwardStopAtTheEndsAndShowThePageAgain)
{
    w().List1.setPosition(0);
    w().sb.setMax(5);
    w().sb.setValue(3);
    w().backClick();
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(w().sb.value(), 0); // rendered anew, at its top
    EXPECT_EQ(w().state.nodename, QStringLiteral("A"));
    w().forwardClick();
    w().forwardClick();
    EXPECT_EQ(position(), 1);
    EXPECT_EQ(w().List1.count(), 2);
}

TEST_F(History, MainAppendsACopyOfTheFirstEntry)
{
    w().linkButtonClick(0);
    w().mainClick();
    w().mainClick();
    EXPECT_EQ(entries(), QStringList({"@NODE Main", "@NODE Main", "@NODE B", "@NODE Main", "@NODE Main"}));
    EXPECT_EQ(position(), 4);
    EXPECT_EQ(w().state.nodename, QStringLiteral("A"));
}

TEST_F(History, AButtonWithoutATargetDoesNothing)
{
    const QString caption = w().window.caption();
    w().linkButtonClick(5);
    w().linkButtonClick(159);
    w().linkButtonClick(kLinkButtons); // no such button
    EXPECT_EQ(w().List1.count(), 2);
    EXPECT_EQ(w().window.caption(), caption);
    EXPECT_TRUE(g.takeMessages().isEmpty());
}

// Each case: the guide's headers, the target of the link clicked, and what
// happens: the reference appended, or a message and nothing else.
struct LinkCase {
    const char *name;
    const char *headers;
    const char *target;
    const char *appended; // nullptr: "Link does not exist!"
    const char *nodename;
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, FollowsOrRefuses)
{
    const LinkCase &c = GetParam();
    GuideViewer g;
    g.open(QStringLiteral("l.guide"), QStringLiteral("@NODE Main \"Main\"\n@{\"x\" LINK ") + QString::fromLatin1(c.target)
                                          + QStringLiteral("}\n@ENDNODE\n") + QString::fromLatin1(c.headers));
    MainWindow &w = g.w();
    ASSERT_EQ(w.state.linkslots[0].target, QString::fromLatin1(c.target));
    w.linkButtonClick(0);
    if (c.appended) {
        EXPECT_TRUE(g.takeMessages().isEmpty());
        EXPECT_EQ(w.List1.count(), 3);
        EXPECT_EQ(w.List1.position(), 2);
        EXPECT_EQ(w.List1.current(), QString::fromLatin1(c.appended));
        EXPECT_EQ(w.state.nodename, QString::fromLatin1(c.nodename));
    } else {
        EXPECT_EQ(g.takeMessages(), QStringList{QStringLiteral("Link does not exist!")});
        EXPECT_EQ(w.List1.count(), 2);
        EXPECT_EQ(w.List1.position(), 1);
        EXPECT_EQ(w.state.nodename, QStringLiteral("Main"));
    }
}

std::string linkCaseName(const ::testing::TestParamInfo<LinkCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"Bare", "@NODE Intro \"I\"\ni\n@ENDNODE\n", "Intro", "@NODE Intro", "I"},
        // Quoted headers: the first search fails, the quoted one succeeds,
        // and the unquoted reference is appended.
        LinkCase{"QuotedHeader", "@NODE \"Intro\" \"I\"\ni\n@ENDNODE\n", "Intro", "@NODE Intro", "I"},
        LinkCase{"OtherCase", "@NODE INTRO \"I\"\ni\n@ENDNODE\n", "intro", "@NODE intro", "I"},
        LinkCase{"BeginningOfALongerName", "@NODE Introduction \"I\"\ni\n@ENDNODE\n", "Intro", "@NODE Intro",
                 "ction \"I"},
        LinkCase{"Missing", "@NODE Other \"O\"\no\n@ENDNODE\n", "Intro", nullptr, nullptr},
        // Fault guarded: a quoted target never reached a bare header.
        LinkCase{"QuotedTargetBareHeader", "@NODE Intro \"I\"\ni\n@ENDNODE\n", "\"Intro\"", "@NODE Intro", "I"},
        // Fault guarded: a target with a line number never reached its node.
        LinkCase{"LineNumber", "@NODE Intro \"I\"\ni\n@ENDNODE\n", "Intro 12", "@NODE Intro", "I"},
        LinkCase{"QuotedWithLineNumber", "@NODE \"Intro\" \"I\"\ni\n@ENDNODE\n", "\"Intro\" 0", "@NODE Intro", "I"},
        LinkCase{"LineNumberOfAMissingNode", "@NODE Other \"O\"\no\n@ENDNODE\n", "Intro 12", nullptr, nullptr},
        // Fault guarded: a link written with two blanks before its target
        // (LINK  "Mail_44") was dead; the blanks come before the bare name.
        LinkCase{"TwoBlanksQuoted", "@NODE \"Intro\" \"I\"\ni\n@ENDNODE\n", " \"Intro\"", "@NODE Intro", "I"},
        LinkCase{"TwoBlanksBareHeader", "@NODE Intro \"I\"\ni\n@ENDNODE\n", " \"Intro\"", "@NODE Intro", "I"},
        LinkCase{"ThreeBlanksUnquoted", "@NODE Intro \"I\"\ni\n@ENDNODE\n", "  Intro", "@NODE Intro", "I"},
        LinkCase{"TwoBlanksWithLineNumber", "@NODE Intro \"I\"\ni\n@ENDNODE\n", " Intro 12", "@NODE Intro", "I"},
        LinkCase{"TwoBlanksToAMissingNode", "@NODE Other \"O\"\no\n@ENDNODE\n", " \"Intro\"", nullptr, nullptr},
        // Found as written (the blank then belongs to the reference): the
        // bare-name rule does not run.
        LinkCase{"TwoBlanksFoundAsWritten", "@NODE  Intro \"I\"\ni\n@ENDNODE\n", " Intro", "@NODE  Intro", "I"}),
    linkCaseName);

// Fault guarded: a link into another file was looked for in the open guide's
// text and always refused; it is followed as it stands, and the cross-file
// view checks the file.
TEST(CrossFileLinks, AreFollowedAndCheckedByTheView)
{
    GuideViewer g;
    g.open(QStringLiteral("m.guide"),
           QStringLiteral("@NODE Main \"Main\"\n@{\"o\" LINK \"o.guide/Main\"} @{\"n\" LINK \"none.guide/Main\"}\n"
                          "@ENDNODE\n"));
    g.write(QStringLiteral("o.guide"), QStringLiteral("@NODE Main\nother text\n"));
    MainWindow &w = g.w();
    w.linkButtonClick(1);
    EXPECT_EQ(g.takeMessages(),
              QStringList{QStringLiteral("File does not exist: ") + GuideViewer::path(QStringLiteral("none.guide"))});
    EXPECT_EQ(w.List1.current(), QStringLiteral("@NODE \"none.guide/Main\""));
    EXPECT_EQ(w.state.linkcount, 2); // the page stays
    w.backClick();
    w.linkButtonClick(0);
    EXPECT_TRUE(g.takeMessages().isEmpty());
    EXPECT_EQ(w.Label1.caption(), QStringLiteral("@NODE Main\nother text\n"));
    EXPECT_EQ(w.List1.count(), 4);
}

} // namespace
} // namespace glimmet::test
