// The text box's search: letter case ignored code unit by code unit, the
// first match at or after the start.
#include "app/TextBox.h"

#include <gtest/gtest.h>

#include <random>

namespace glimmet {
namespace {

TEST(FindIgnoringCase, Table)
{
    const struct {
        const char16_t *text;
        const char16_t *what;
        qint64 start;
        qint64 expected;
    } cases[] = {
        {u"xABCx", u"abc", 0, 1},
        {u"aaaa", u"aa", 1, 1},
        {u"aaaa", u"aa", 3, -1},
        {u"aaab", u"aab", 0, 1},            // a partial match restarts inside itself
        {u"abababc", u"ababc", 0, 2},
        {u"@NODE @NODE main", u"@node main", 0, 6},
        {u"a@b@@NODE x", u"@node X", 0, 4},     // a sought text from "@": found by its "@" alone
        {u"@NODE x@", u"@node x", 1, -1},
        {u"x@", u"@", 0, 1},
        {u"stra\u00DFe", u"STRA\u00DFE", 0, 0}, // sharp s has no one-unit upper case: compared as is
        {u"\u00E4\u00F6", u"\u00C4\u00D6", 0, 0},
        {u"abc", u"", 0, 0},                // empty text sought: found at the start
        {u"abc", u"", 3, -1},
        {u"abc", u"c", 7, -1},              // a start beyond the text
        {u"abc", u"b", -5, 1},              // a negative start counts as 0
        {u"", u"a", 0, -1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString what = QString::fromUtf16(c.what);
        EXPECT_EQ(findIgnoringCase(text, what, c.start), c.expected) << text.toStdString() << " / " << what.toStdString();
    }
}

// The linear search must agree with the plain definition on texts that
// repeat themselves, where a search that skips ahead would go wrong.
TEST(FindIgnoringCase, AgreesWithThePlainDefinition)
{
    auto plain = [](const QString &text, const QString &what, qint64 start) -> qint64 {
        for (qint64 i = start; i + what.size() <= text.size(); ++i)
            if (QStringView(text).mid(i, what.size()).toString().toUpper() == what.toUpper())
                return i;
        return -1;
    };
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("aAb");
    auto word = [&](int max) {
        QString s;
        for (int n = int(random() % unsigned(max)); n > 0; --n)
            s += alphabet[int(random() % 3)];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        const QString text = word(40);
        const QString what = word(6) + QLatin1Char('a');
        const qint64 start = qint64(random() % 8);
        ASSERT_EQ(findIgnoringCase(text, what, start), plain(text, what, start)) << text.toStdString() << " / " << what.toStdString();
    }
}

// A sought text that begins with a character other than a letter is looked
// for by that character alone; the search must still agree with the plain
// definition where such characters crowd the text.
TEST(FindIgnoringCase, AgreesWithThePlainDefinitionFromANonLetter)
{
    auto plain = [](const QString &text, const QString &what, qint64 start) -> qint64 {
        for (qint64 i = start; i + what.size() <= text.size(); ++i)
            if (QStringView(text).mid(i, what.size()).toString().toUpper() == what.toUpper())
                return i;
        return -1;
    };
    std::mt19937 random(11);
    const QString alphabet = QStringLiteral("@aA{");
    auto word = [&](int max) {
        QString s;
        for (int n = int(random() % unsigned(max)); n > 0; --n)
            s += alphabet[int(random() % 4)];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        const QString text = word(40);
        const QString what = QLatin1Char('@') + word(6);
        const qint64 start = qint64(random() % 8);
        ASSERT_EQ(findIgnoringCase(text, what, start), plain(text, what, start)) << text.toStdString() << " / " << what.toStdString();
    }
}

} // namespace
} // namespace glimmet
