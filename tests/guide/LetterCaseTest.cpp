// Letter case as Find and the guide reader ignore it: one code unit's simple
// upper case, the same for both.
#include "guide/LetterCase.h"
#include "app/TextBox.h"
#include "guide/GuideFormat.h"

#include <QChar>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace glimmet {
namespace {

TEST(LetterCase, SimpleUpperCaseOfOneCodeUnit)
{
    const struct {
        char16_t c;
        char16_t upper;
    } cases[] = {
        {u'a', u'A'}, {u'z', u'Z'}, {u'A', u'A'}, {u'@', u'@'}, {u'{', u'{'},
        {0x00E4, 0x00C4}, // a with diaeresis
        {0x00FF, 0x0178}, // y with diaeresis: its upper case lies outside Latin-1
        {0x00DF, 0x00DF}, // sharp s: only a two-letter upper case
        {0x03B1, 0x0391}, // alpha
        {0x1F88, 0x1F88}, // a title-case letter stays
        {0x1FBC, 0x1FBC},
        {0x1FB2, 0x1FB2}, // two letters in upper case, and no single one
        {0x1FB4, 0x1FB4},
        {0xD835, 0xD835}, // a surrogate half
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(foldUpper(c.c)), int(c.upper)) << std::hex << int(c.c);
}

// Fault guarded: QChar::toUpper leaves these 27 unchanged (their full upper
// case is two letters), so Find of U+1FBC missed U+1FB3 and a link to a node
// named U+1FBC missed the node U+1FB3.
TEST(LetterCase, LettersWithYpogegrammeniGetTheirSimpleUpperCase)
{
    std::vector<std::pair<char16_t, char16_t>> pairs;
    for (char16_t base : {char16_t(0x1F80), char16_t(0x1F90), char16_t(0x1FA0)})
        for (char16_t i = 0; i < 8; ++i)
            pairs.emplace_back(char16_t(base + i), char16_t(base + i + 8));
    pairs.emplace_back(0x1FB3, 0x1FBC);
    pairs.emplace_back(0x1FC3, 0x1FCC);
    pairs.emplace_back(0x1FF3, 0x1FFC);
    for (const auto &[lower, upper] : pairs) {
        EXPECT_EQ(int(QChar::toUpper(char32_t(lower))), int(lower)) << std::hex << int(lower);
        EXPECT_EQ(int(foldUpper(lower)), int(upper)) << std::hex << int(lower);
        const QString l{QChar(lower)}, u{QChar(upper)};
        EXPECT_EQ(findIgnoringCase(QStringLiteral("x") + l, u, 0), 1) << std::hex << int(lower);
        EXPECT_TRUE(guide::equalsIgnoringCase(QStringLiteral("@NODE ") + l, QStringLiteral("@node ") + u));
    }
}

// The searches look for a match's first code unit by codeUnitsWithUpper
// alone: a code unit it leaves out would be a match never found. Checked
// against foldUpper over every code unit, for each ASCII upper case.
TEST(LetterCase, CodeUnitsWithAnAsciiUpperCaseAreAllNamed)
{
    std::map<char16_t, std::set<char16_t>> withUpper;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t upper = foldUpper(char16_t(u));
        if (upper < 0x80)
            withUpper[upper].insert(char16_t(u));
    }
    for (char16_t c = 0; c < 0x80; ++c) {
        if (foldUpper(c) != c)
            continue; // a lower-case letter is no upper case
        char16_t units[3] = {};
        const int n = codeUnitsWithUpper(c, units);
        EXPECT_EQ(std::set<char16_t>(units, units + n), withUpper[c]) << std::hex << int(c);
    }
}

} // namespace
} // namespace glimmet
