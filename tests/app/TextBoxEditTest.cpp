// The text box's user edits: the text it keeps reads the same as a plain
// string edited the same way, wherever the edits fall.
#include "app/TextBox.h"

#include <gtest/gtest.h>

#include <random>

namespace glimmet {
namespace {

// Checks every way of reading the text against the plain string.
void expectSame(const TextBox &tb, const QString &want)
{
    ASSERT_EQ(tb.length(), want.size());
    for (qsizetype p : {qsizetype(0), want.size() / 3, want.size() / 2, want.size() - 1}) {
        if (p >= 0 && p < want.size()) {
            ASSERT_EQ(tb.charAt(p), want.at(p)) << "at " << p;
        }
    }
    ASSERT_EQ(tb.textMid(want.size() / 4, want.size() / 2), want.mid(want.size() / 4, want.size() / 2));
    ASSERT_EQ(tb.textMid(-3, 5), want.left(5)) << "clipped to the text";
}

TEST(TextBoxEdits, MatchAPlainStringWhereverTheGapMoves)
{
    std::mt19937 rng(7);
    QString want = QStringLiteral("first line\nsecond \U0001F600 line\nthird");
    TextBox tb;
    tb.setText(want);
    for (int step = 0; step < 400; ++step) {
        const qsizetype n = want.size();
        const qsizetype pos = qsizetype(rng() % (n + 1));
        const qsizetype removed = qsizetype(rng() % 6);
        // Now and then a long piece among the short ones.
        const int size = step % 97 == 0 ? 70000 : int(rng() % 4);
        const QString inserted(size, QChar(u'a' + char16_t(step % 26)));
        tb.replaceFromUser(pos, removed, inserted);
        want.replace(pos, std::min(removed, n - pos), inserted);
        ASSERT_EQ(tb.selStart(), pos + inserted.size()) << "the caret follows the inserted text";
        ASSERT_EQ(tb.selLength(), 0);
        expectSame(tb, want);
        if (step % 13 == 0) {
            ASSERT_EQ(tb.text(), want) << "after step " << step;
        }
    }
    EXPECT_EQ(tb.text(), want);
    tb.setSelectionFromUser(2, 3);
    EXPECT_EQ(tb.selText(), want.mid(2, 3));
}

TEST(TextBoxEdits, FindSelTextAndASetTextSeeTheEditedText)
{
    TextBox tb;
    tb.setText(QStringLiteral("alpha beta gamma"));
    const quint64 generation = tb.textGeneration();
    tb.replaceFromUser(6, 4, QStringLiteral("DELTA"));
    EXPECT_EQ(tb.textGeneration(), generation) << "a user edit is not a new text";
    EXPECT_EQ(tb.find(QStringLiteral("delta")), 6);
    EXPECT_EQ(tb.selText(), "DELTA");
    tb.setSelectionFromUser(12, 100);
    EXPECT_EQ(tb.selText(), "gamma") << "a selection is clamped to the text";
    tb.setText(QStringLiteral("new"));
    EXPECT_NE(tb.textGeneration(), generation);
    EXPECT_EQ(tb.textMid(0, 10), "new");
}

} // namespace
} // namespace glimmet
