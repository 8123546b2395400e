// The line rules of the guide format: preparation passes, end lines, header
// matching and titles, the quoted form, guide paths and cross-file names.
#include "guide/GuideFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace glimmet::guide {
namespace {

struct Prepared {
    const char16_t *line;
    const char16_t *page;
};

class PreparationTest : public ::testing::TestWithParam<Prepared> {};

TEST_P(PreparationTest, GivesThePageLine)
{
    EXPECT_EQ(prepareLine(QString::fromUtf16(GetParam().line)), QString::fromUtf16(GetParam().page));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PreparationTest,
    ::testing::Values(
        Prepared{u"@{b}bold@{ub}", u"bold"},
        Prepared{u"@{i}x@{UI} @{Fg Shine}y@{fg text}", u"x y"},
        Prepared{u"@{FG  SHINE}", u"@{FG  SHINE}"}, // two blanks: not the command
        Prepared{u"The system is ready", u"The LINK is ready"},
        Prepared{u"sYsTeMSYSTEM", u"LINKLINK"},     // the second moved to a later position
        Prepared{u"@TITLE Contents", u"@TITLE Contents"},
        Prepared{u"@{B}", u""},
        Prepared{u"@{B}@{B}x", u"@{B}x"},           // the second moved into the examined position
        Prepared{u"@{UB}@{UB}", u"@{UB}"},
        Prepared{u"@{B@{B}}", u"@{B}"},             // removal joins the sides into a new command
        Prepared{u"@{XYZ}", u"@{XYZ}"},
        Prepared{u"\t\tx", u"       \tx"},         // the second tab lies beyond the last position
        Prepared{u"ab\tc", u"ab       c"},
        Prepared{u"\tabcdefgh\tx", u"       abcdefgh\tx"}, // moved to 16, past E = 12
        Prepared{u"\tab\tcdefg", u"       ab       cdefg"}, // moved to 10 = E: expanded
        Prepared{u"\tab\tcdef", u"       ab\tcdef"},          // moved to 10, E = 9: kept
        Prepared{u"a@{b}\t", u"a       "},
        Prepared{u"\x017FYSTEM", u"LINK"}, // a long s upper-cases to S, code unit by code unit
        // Each kind of code unit that upper-cases to S is looked for on its
        // own; the nearest one is tried first, whichever kind it is.
        Prepared{u"s\x017Fsystem\x017FYSTEM", u"s\x017FLINKLINK"},
        Prepared{u"Ss\x017FSy\x017FySyStEm", u"Ss\x017FSy\x017FyLINK"}));

// The passes written as the rules state them: changing the line in place
// and visiting every position up to E. The fast pass must agree with it.
QString literalPass(QString line, const PreparationPass &pass)
{
    const qsizetype last = line.size() + 1;
    const qsizetype n = pass.command.size();
    for (qsizetype i = 1; i <= last; ++i) {
        const QString piece = line.mid(i - 1, n);
        const bool match = pass.ignoreCase ? equalsIgnoringCase(piece, pass.command) : piece == pass.command;
        if (match)
            line = line.left(i - 1) + pass.replacement.toString() + line.mid(i - 1 + n);
    }
    return line;
}

TEST(PreparationPasses, AgreeWithTheLiteralRulesOnRandomLines)
{
    const char16_t alphabet[] = u"@{}BbUuIiFfGg SHINETEXTsystemYM\tLK\"x";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 2);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        QString line;
        for (int k = length(random); k > 0; --k)
            line.append(QChar(alphabet[pick(random)]));
        for (int p = 0; p < kPreparationPasses; ++p) {
            const PreparationPass &pass = preparationPass(p);
            ASSERT_EQ(runPreparationPass(line, pass), literalPass(line, pass))
                << "pass " << p << " on \"" << line.toStdString() << "\"";
        }
    }
}

TEST(PreparationPasses, AreLinearOnALongLineOfTabs)
{
    // 200000 tabs: the literal rules would copy the line once per tab.
    const QString tabs(200000, QLatin1Char('\t'));
    const QString out = prepareLine(tabs);
    // Tab k is expanded while 7k - 6 <= E = 200001, so 28572 of them.
    EXPECT_EQ(out.size(), 200000 + 6 * 28572);
    EXPECT_EQ(out.count(QLatin1Char('\t')), 200000 - 28572);
}

TEST(EndLines, BareAndBeginning)
{
    struct Case {
        const char *line;
        bool bare;
        bool begins;
    } cases[] = {
        {"@ENDNODE", true, true}, {"@endnode", true, true}, {"@EndNode ", false, true},
        {"@ENDNODEx", false, true}, {"@ENDNOD", false, false}, {" @ENDNODE", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isBareEndLine(QString::fromLatin1(c.line)), c.bare) << c.line;
        EXPECT_EQ(beginsEndLine(QString::fromLatin1(c.line)), c.begins) << c.line;
    }
}

TEST(QuotedForm, QuotesTheNamePart)
{
    EXPECT_EQ(quotedForm(QStringLiteral("@NODE Main")), QStringLiteral("@NODE \"Main\""));
    EXPECT_EQ(quotedForm(QStringLiteral("@NODE \"Main\"")), QStringLiteral("@NODE \"\"Main\"\""));
    EXPECT_EQ(quotedForm(QStringLiteral("@NODE Intro 0")), QStringLiteral("@NODE \"Intro 0\""));
}

struct HeaderCase {
    const char *reference;
    const char *line;
    HeaderMatch match;
    const char *title; // nullptr: the title shown before stays
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, MatchesAndTakesTheTitle)
{
    const HeaderCase &c = GetParam();
    const QString reference = QString::fromLatin1(c.reference);
    const QString quoted = quotedForm(reference);
    const QString line = QString::fromLatin1(c.line);
    const HeaderMatch match = matchHeader(line, reference, quoted);
    ASSERT_EQ(match, c.match);
    if (match == HeaderMatch::None)
        return;
    const std::optional<QString> title
        = headerTitle(line, match == HeaderMatch::Plain ? reference.size() : quoted.size());
    if (!c.title) {
        EXPECT_FALSE(title.has_value());
    } else {
        EXPECT_EQ(title, QString::fromLatin1(c.title));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(
        HeaderCase{"@NODE Main", "@NODE \"Main\" \"Contents\"", HeaderMatch::Quoted, "Contents"},
        HeaderCase{"@NODE \"Main\"", "@NODE Main \"Contents\"", HeaderMatch::None, nullptr},
        HeaderCase{"@NODE Main", "@NODE main \"Contents\"", HeaderMatch::Plain, "Contents"},
        HeaderCase{"@NODE Main", "@NODE Main", HeaderMatch::Plain, nullptr},
        HeaderCase{"@NODE Main", "@NODE Main \"\"", HeaderMatch::Plain, ""},
        HeaderCase{"@NODE Main", "@NODE Main Contents", HeaderMatch::Plain, "ontent"},
        HeaderCase{"@NODE Main", "@NODE MainMenu \"Menu\"", HeaderMatch::Plain, "nu \"Menu"},
        HeaderCase{"@NODE Main", "@NODE  Main", HeaderMatch::None, nullptr},
        HeaderCase{"@NODE Main", "@NODE Mai", HeaderMatch::None, nullptr},
        HeaderCase{"@NODE Main", " @NODE Main", HeaderMatch::None, nullptr},
        HeaderCase{"", "anything", HeaderMatch::Plain, "ythin"})); // an empty reference begins every line

TEST(GuidePaths, EndInGuideInAnyCase)
{
    EXPECT_TRUE(namesGuide(u"notes.Guide"));
    EXPECT_TRUE(namesGuide(u"myguide"));
    EXPECT_TRUE(namesGuide(u"GUIDE"));
    EXPECT_FALSE(namesGuide(u"uide"));
    EXPECT_FALSE(namesGuide(u"a.guide "));
    EXPECT_FALSE(namesGuide(u"image.jpeg"));
}

struct CrossCase {
    const char *reference;
    bool crossFile;
    const char *name; // nullptr: no name is taken
};

TEST(CrossFileNames, TakeTheTextUpToTheLastSlash)
{
    const CrossCase cases[] = {
        {"@NODE \"other.guide/Main\"", true, "other.guide"},
        {"@NODE other.guide/Main", true, "other.guide"}, // no quote: the name starts at the 7th character
        {"@NODE \"a/b.guide/Main\"", true, "a/b.guide"},
        {"@NODE \"/Main\"", true, ""},
        {"@NODE /Main", true, ""},
        {"@NO/DE", true, nullptr}, // the "/" stands before the name: nothing is taken
        {"@NODE Main", false, nullptr},
        {"", false, nullptr},
    };
    for (const CrossCase &c : cases) {
        const CrossFileName got = crossFileName(QString::fromLatin1(c.reference));
        EXPECT_EQ(got.crossFile, c.crossFile) << c.reference;
        EXPECT_EQ(got.named, c.name != nullptr) << c.reference;
        if (c.name) {
            EXPECT_EQ(got.name, QString::fromLatin1(c.name)) << c.reference;
        }
    }
}

} // namespace
} // namespace glimmet::guide
