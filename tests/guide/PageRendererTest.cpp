// Rendering a node's lines into page text, link buttons and link slots.
#include "guide/LineListStream.h"
#include "guide/PageRenderer.h"

#include <gtest/gtest.h>

namespace glimmet::guide {
namespace {

RenderedPage render(const QStringList &lines)
{
    LineListStream stream(lines);
    return renderNode(&stream, kPageOrigin); // 475: the tops below start there
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

struct Button {
    const char16_t *caption;
    float left;
    float top;
    float width;
    const char16_t *target;
};

struct LineCase {
    const char *name;
    QStringList lines;
    QString page;
    std::vector<Button> buttons;
};

class RenderTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RenderTest, GivesPageAndButtons)
{
    const LineCase &c = GetParam();
    const RenderedPage page = render(c.lines);
    EXPECT_EQ(page.text, c.page);
    ASSERT_EQ(page.links.size(), c.buttons.size());
    EXPECT_EQ(page.linkcount, qint16(c.buttons.size()));
    for (size_t k = 0; k < c.buttons.size(); ++k) {
        const Button &want = c.buttons[k];
        const PageLink &got = page.links[k];
        EXPECT_EQ(got.caption, QString::fromUtf16(want.caption)) << "button " << k;
        EXPECT_EQ(got.left, want.left) << "button " << k;
        EXPECT_EQ(got.top, want.top) << "button " << k;
        EXPECT_EQ(got.width, want.width) << "button " << k;
        EXPECT_EQ(got.slotTop, qint32(want.top)) << "button " << k;
        EXPECT_EQ(got.target, QString::fromUtf16(want.target)) << "button " << k;
    }
}

std::string caseName(const ::testing::TestParamInfo<LineCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RenderTest,
    ::testing::Values(
        // The two worked examples.
        LineCase{"OneLink",
                 {QStringLiteral("Read the @{\"Intro\" LINK Intro} first.")},
                 QStringLiteral("Read the") + blanks(15) + QStringLiteral(" first.\n"),
                 {{u"Intro", 780, 475, 515, u"Intro"}}},
        LineCase{"TwoLinks",
                 {QStringLiteral("See @{\"A\" LINK a} and @{\"Bb\" LINK b}.")},
                 QStringLiteral("See") + blanks(3) + QStringLiteral(" and") + blanks(6) + QStringLiteral(".\n"),
                 {{u"A", 292.5, 475, 155, u"a"}, {u"Bb", 975, 475, 245, u"b"}}},
        LineCase{"LinkAtLineStart",
                 {QStringLiteral("@{\"Go\" LINK there} on")},
                 blanks(6) + QStringLiteral(" on\n"),
                 {{u"Go", 0, 475, 245, u"there"}}},
        LineCase{"SystemBecomesLink",
                 {QStringLiteral("x @{\"Go\" SYSTEM run me}")},
                 QStringLiteral("x") + blanks(6) + QStringLiteral("\n"),
                 {{u"Go", 97.5, 475, 245, u"run me"}}},
        LineCase{"OnlyQuotesAreRemovedFromTheLabel",
                 {QStringLiteral("@{\"Appendix A\" LINK app}")},
                 blanks(29) + QStringLiteral("\n"),
                 {{u"Appendix A", 0, 475, 965, u"app"}}},
        LineCase{"TwoBlanksBeforeLink",
                 {QStringLiteral("@{\"Label\"  LINK x  }")},
                 blanks(15) + QStringLiteral("\n"),
                 {{u"Label", 0, 475, 515, u"x"}}},
        LineCase{"QuotedTargetWithLineNumber",
                 {QStringLiteral("@{\"Intro\" LINK \"Intro\" 12}")},
                 blanks(15) + QStringLiteral("\n"),
                 {{u"Intro", 0, 475, 515, u"\"Intro\" 12"}}},
        // The "}" of another command makes a button with an empty caption
        // whose target comes from the action end of the link before it.
        LineCase{"OtherCommandCloser",
                 {QStringLiteral("@{\"A\" LINK a} @{XYZ}b")},
                 blanks(3) + blanks(1) + QStringLiteral("b\n"),
                 {{u"A", 0, 475, 155, u"a"}, {u"", 97.5 * 3, 475, 65, u"a"}}},
        // The first character of the target is taken even when it is "}";
        // with no further "}" the target runs to the end of the line.
        LineCase{"TargetWithoutClosingBrace",
                 {QStringLiteral("@{\"A\"} LINK abc")},
                 blanks(1) + QStringLiteral(" LINK abc\n"),
                 {{u"", 0, 475, 65, u"} LINK abc"}}},
        // Command start and action end carry over to the next line. Text in
        // front of a "}" is only copied at an "@{", and copy start stays put
        // there, so the end of the line is copied from the same place again.
        LineCase{"CarryOver",
                 {QStringLiteral("@{\"A\" LINK a}"), QStringLiteral("x} y @{\"")},
                 blanks(3) + QStringLiteral("\n") + blanks(3) + QStringLiteral(" y y @{\"\n"),
                 {{u"A", 0, 475, 155, u"a"}, {u"y", 0, 715, 155, u""}}},
        LineCase{"PlainLinesKeepCommands",
                 {QStringLiteral("@{b}Contents@{ub}"), QStringLiteral("an @{XYZ} here"), QString(),
                  QStringLiteral("@{B}"), QStringLiteral("  blanks stay  ")},
                 QStringLiteral("Contents\nan @{XYZ} here\n\n\n  blanks stay  \n"),
                 {}}),
    caseName);

// The gaps the page hands to the window with its text: where each button's
// blanks lie, and the cell its line goes on at. Drawn on the character grid,
// the text between two gaps then ends where the next button begins.
TEST(PageGaps, LieUnderTheButtonsAndGiveTheCellAfterEach)
{
    const struct {
        const char *name;
        QStringList lines;
        std::vector<PageGap> gaps;
    } cases[] = {
        {"OneLink", {QStringLiteral("Read the @{\"Intro\" LINK Intro} first.")}, {{8, 23, 15}}},
        {"TwoLinks", {QStringLiteral("See @{\"A\" LINK a} and @{\"Bb\" LINK b}.")}, {{3, 6, 6}, {10, 16, 14}}},
        {"SecondLine", {QStringLiteral("plain"), QStringLiteral("@{\"Go\" LINK there} on")}, {{6, 12, 4}}},
        {"PlainLines", {QStringLiteral("plain"), QStringLiteral("@{b}bold")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RenderedPage page = render(c.lines);
        ASSERT_EQ(page.gaps.size(), c.gaps.size());
        for (size_t k = 0; k < c.gaps.size(); ++k) {
            const PageGap &got = page.gaps[k];
            EXPECT_EQ(got.start, c.gaps[k].start) << k;
            EXPECT_EQ(got.end, c.gaps[k].end) << k;
            EXPECT_EQ(got.cell, c.gaps[k].cell) << k;
            EXPECT_EQ(page.text.mid(got.start, got.end - got.start).trimmed(), QString()) << k;
        }
        // The text from one gap's end to the next gap, one cell a character,
        // reaches the next button's left.
        for (size_t k = 1; k < page.gaps.size(); ++k) {
            const qsizetype cells = page.gaps[k - 1].cell + (page.gaps[k].start - page.gaps[k - 1].end);
            EXPECT_EQ(page.links[k].left, float(kCharacterWidth * double(cells))) << k;
        }
    }
}

// A link past the 160th has no button: its label stands in the text and no
// gap is made for it.
TEST(PageGaps, OnePerButton)
{
    QStringList lines(kLinkButtons + 10, QStringLiteral("@{\"x\" LINK y}"));
    EXPECT_EQ(render(lines).gaps.size(), size_t(kLinkButtons));
}

TEST(NodeEnd, BareEndLineIsCountedNotShown)
{
    const RenderedPage page = render({"one", "two", "three", "@endnode", "after"});
    EXPECT_EQ(page.text, QStringLiteral("one\ntwo\nthree\n"));
    EXPECT_EQ(page.linecount, 4);
}

TEST(NodeEnd, EndLineThatGoesOnIsShown)
{
    const RenderedPage page = render({"one", "two", "three", "@ENDNODE ", "after"});
    EXPECT_EQ(page.text, QStringLiteral("one\ntwo\nthree\n@ENDNODE \n"));
    EXPECT_EQ(page.linecount, 4);
}

TEST(NodeEnd, IsJudgedAfterThePasses)
{
    const RenderedPage page = render({"@{B}@ENDNODE", "after"});
    EXPECT_EQ(page.text, QStringLiteral("@ENDNODE\n"));
    EXPECT_EQ(page.linecount, 1);
}

TEST(NodeEnd, FileEndingFirstCountsTheLinesRead)
{
    const RenderedPage page = render({"one", "two"});
    EXPECT_EQ(page.text, QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(page.linecount, 2);
    EXPECT_EQ(renderNode(nullptr, kPageOrigin).linecount, 0);
}

TEST(LinkTops, AreTrueOnEveryPageLine)
{
    // Fault guarded: a 16-bit slot top kept 0 for every link from page line
    // 135 on; line 135 keeps its top 32875.
    QStringList lines(136, QString());
    lines[134] = QStringLiteral("@{\"a\" LINK a}");
    lines[135] = QStringLiteral("@{\"b\" LINK b}");
    const RenderedPage page = render(lines);
    ASSERT_EQ(page.links.size(), 2u);
    EXPECT_EQ(page.links[0].slotTop, 32635);
    EXPECT_EQ(page.links[1].top, 32875);
    EXPECT_EQ(page.links[1].slotTop, 32875);
}

TEST(LinkLimit, LinksPastTheLastButtonKeepTheirLabelOnThePage)
{
    QString line;
    for (int k = 0; k < 161; ++k)
        line += QStringLiteral("@{\"L%1\" LINK n%1}").arg(k);
    const RenderedPage page = render({line});
    ASSERT_EQ(page.links.size(), 160u);
    EXPECT_EQ(page.linkcount, 161);
    EXPECT_EQ(page.links[159].caption, QStringLiteral("L159"));
    EXPECT_EQ(page.links[159].target, QStringLiteral("n159"));
    // Fault guarded: the label of a link past the 160th was lost from the
    // page; it now stands where its gap would have been.
    // Gaps of floor(14 L / 5) + 1 blanks: 6 for L0..L9, 9 for L10..L99,
    // 12 for L100..L159; nothing between a "}" and the next "@{".
    EXPECT_EQ(page.text, blanks(10 * 6 + 90 * 9 + 60 * 12) + QStringLiteral("L160\n"));
}

// Fault guarded: past the last button every "}" of a run after one label put
// that label on the page again, so one line of n characters could add some
// n * n / 4 characters (a 64 KB guide took 800 MB of memory). A label past the
// last button now stands once, as the labels of real links do.
TEST(LinkLimit, ARunOfClosersPastTheLastButtonPlacesItsLabelOnce)
{
    const QString line = QStringLiteral("@{\"x\" LINK x}").repeated(kLinkButtons) + QStringLiteral("@{\"Label\" LINK t}")
                         + QString(1000, QLatin1Char('}')) + QStringLiteral(" end @{\"Next\" LINK n}.");
    const RenderedPage page = render({line});
    ASSERT_EQ(page.links.size(), size_t(kLinkButtons));
    EXPECT_EQ(page.linkcount, kLinkButtons + 1 + 1000 + 1);
    EXPECT_EQ(page.text, blanks(kLinkButtons * 3) + QStringLiteral("Label end") + QStringLiteral("Next.\n"));
}

// Fault guarded: copy start stays put at an "@{", so every "@{" of a run
// without "}" copied all the text since the line's start again; a line of n
// characters gave some n * n / 4 (a 32 KB guide made a page of 128 million
// characters). The copies in front of commands now give at most four times
// the line.
TEST(CopiesInFrontOfCommands, StopAtFourTimesTheLine)
{
    const QString line = QStringLiteral("xyz @{\"") + QStringLiteral("@{").repeated(8000);
    const RenderedPage page = render({line});
    EXPECT_EQ(page.text.size(), 4 * line.size() + line.size() + 1);
    EXPECT_TRUE(page.text.startsWith(QStringLiteral("xyz") + QStringLiteral("xyz @{") + QStringLiteral("xyz @{\"@")));
    EXPECT_TRUE(page.text.endsWith(line + QStringLiteral("\n")));
}

TEST(Counters, StopAt32767)
{
    QStringList lines(40000, QStringLiteral("@{\"x\" LINK y}"));
    const RenderedPage page = render(lines);
    EXPECT_EQ(page.linecount, 32767);
    EXPECT_EQ(page.linkcount, 32767);
    EXPECT_EQ(page.links.size(), size_t(kLinkButtons));
    EXPECT_EQ(page.text.count(QLatin1Char('\n')), 40000);
}

} // namespace
} // namespace glimmet::guide
