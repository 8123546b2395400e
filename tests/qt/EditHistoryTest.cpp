// The text view's undo history: which edits make one step, and that undo
// and redo bring back the text and the selection.
#include "platform/qt/EditHistory.h"

#include "platform/StringSpans.h"

#include <gtest/gtest.h>

#include <vector>

namespace glimmet::qt {
namespace {

// A text edited as the view edits it, its steps kept in a history.
struct Edited {
    QString text;
    EditHistory history;
    qsizetype anchor = 0;
    qsizetype caret = 0;

    void edit(qsizetype pos, qsizetype removed, const QString &inserted, bool typing)
    {
        history.record({pos, text.mid(pos, removed), inserted, anchor, caret, nullptr, nullptr}, typing);
        text.replace(pos, removed, inserted);
        anchor = caret = pos + inserted.size();
    }
    bool undo()
    {
        const std::optional<EditHistory::Edit> e = history.undo();
        if (!e)
            return false;
        text.replace(e->pos, e->inserted.size(), e->removed);
        anchor = e->anchorBefore;
        caret = e->caretBefore;
        return true;
    }
    bool redo()
    {
        const std::optional<EditHistory::Edit> e = history.redo();
        if (!e)
            return false;
        text.replace(e->pos, e->removed.size(), e->inserted);
        anchor = caret = e->pos + e->inserted.size();
        return true;
    }
};

enum class Op { Type, Paste, Delete, MoveCaret, Redo };
struct Step {
    Op op;
    qsizetype pos = 0;
    qsizetype removed = 0;
    const char *inserted = "";
};

struct HistoryCase {
    const char *what;
    std::vector<Step> steps;
    QString text;                  // after the steps
    std::vector<QString> undoneTo; // the text after each undo, until none is left
};

TEST(EditHistory, ARunOfTypingIsOneStep)
{
    const HistoryCase cases[] = {
        {"typing merges", {{Op::Type, 0, 0, "a"}, {Op::Type, 1, 0, "b"}, {Op::Type, 2, 0, "c"}}, "abc", {""}},
        {"a caret move ends the run",
         {{Op::Type, 0, 0, "a"}, {Op::MoveCaret}, {Op::Type, 1, 0, "b"}},
         "ab",
         {"a", ""}},
        {"a delete is a step of its own and ends the run",
         {{Op::Type, 0, 0, "ab"}, {Op::Delete, 1, 1}, {Op::Type, 1, 0, "c"}},
         "ac",
         {"a", "ab", ""}},
        {"a paste is a step of its own and ends the run",
         {{Op::Type, 0, 0, "a"}, {Op::Paste, 1, 0, "\n"}, {Op::Type, 2, 0, "b"}},
         "a\nb",
         {"a\n", "a", ""}},
        {"typing elsewhere starts a step", {{Op::Type, 0, 0, "ab"}, {Op::Type, 0, 0, "c"}}, "cab", {"ab", ""}},
        {"typing over a selection starts a step",
         {{Op::Paste, 0, 0, "xyz"}, {Op::Type, 0, 0, "ab"}, {Op::Type, 2, 1, "Q"}},
         "abQyz",
         {"abxyz", "xyz", ""}},
        {"a redo with nothing to redo leaves the run open",
         {{Op::Type, 0, 0, "a"}, {Op::Redo}, {Op::Type, 1, 0, "b"}},
         "ab",
         {""}},
    };
    for (const HistoryCase &c : cases) {
        Edited e;
        for (const Step &s : c.steps) {
            switch (s.op) {
            case Op::Type: e.edit(s.pos, s.removed, QString::fromUtf8(s.inserted), true); break;
            case Op::Paste:
            case Op::Delete: e.edit(s.pos, s.removed, QString::fromUtf8(s.inserted), false); break;
            case Op::MoveCaret: e.history.breakRun(); break;
            case Op::Redo: e.redo(); break;
            }
        }
        ASSERT_EQ(e.text, c.text) << c.what;
        std::vector<QString> undone;
        while (e.undo())
            undone.push_back(e.text);
        EXPECT_EQ(undone, c.undoneTo) << c.what;
        while (e.redo()) {
        }
        EXPECT_EQ(e.text, c.text) << c.what << ": redo brings every step back";
    }
}

TEST(EditHistory, UndoBringsBackTheSelectionAndANewEditDropsRedo)
{
    Edited e;
    e.edit(0, 0, QStringLiteral("hello world"), false);
    e.anchor = 6;
    e.caret = 11; // "world" selected, then typed over
    e.edit(6, 5, QStringLiteral("there"), true);
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.text, "hello world");
    EXPECT_EQ(e.anchor, 6);
    EXPECT_EQ(e.caret, 11);
    ASSERT_TRUE(e.redo());
    EXPECT_EQ(e.text, "hello there");
    ASSERT_TRUE(e.undo());
    e.edit(0, 0, QStringLiteral(">"), true);
    EXPECT_FALSE(e.redo()) << "a new edit drops what was undone";
    EXPECT_EQ(e.text, ">hello world");
}

// Fault guarded: typing joined onto a step whose inserted text is kept as
// spans would be appended to its empty string, and undo would then remove
// the typed units only. Such a step stays whole; typing after a step that
// removed a large text (Select all, then keys) still joins it.
TEST(EditHistory, StepsKeptAsSpansAndTheRunsAfterThem)
{
    const auto spans = [](const char *s) { return std::make_shared<StringSpans>(QString::fromUtf8(s)); };
    EditHistory history;
    history.record({0, QString(), QString(), 0, 0, nullptr, spans("pasted")}, true);
    history.record({6, QString(), QStringLiteral("a"), 6, 6, nullptr, nullptr}, true);
    std::optional<EditHistory::Edit> e = history.undo();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->inserted, "a") << "typing after a step kept as spans is a step of its own";
    e = history.undo();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->insertedLength(), 6);

    history.clear();
    history.record({0, QString(), QStringLiteral("x"), 0, 9, spans("whole text"), nullptr}, true);
    history.record({1, QString(), QStringLiteral("y"), 1, 1, nullptr, nullptr}, true);
    e = history.undo();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->inserted, "xy");
    EXPECT_EQ(e->removedLength(), 10);
    EXPECT_EQ(e->removedSpans->toString(), "whole text");
    EXPECT_FALSE(history.undo()) << "the keys typed over the text are one step with it";
}

} // namespace
} // namespace glimmet::qt
