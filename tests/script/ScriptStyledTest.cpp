// Styled guide pages through glimmet-script: the `styled` member of the
// state, `slink`, `snav` and `menu options 16`, on two small guides that
// link into each other.
#include "ScriptTestSupport.h"
#include "support/Titles.h"
#include "support/Viewer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace glimmet::test;

namespace {

// a.gde is a guide by its content only; b.guide is the other guide.
class ScriptStyled : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the files are written afresh every time. Tests
    // address the links of Main by their order here: 0 goes to b.guide, 1 is the system command, 2
    // goes to notes.txt and 3 names a node that does not exist. A link added in between shifts the
    // numbers that `slink` takes.
    ScriptStyled()
    {
        a = docs.write(QStringLiteral("a.gde"),
                       "@database a\n"
                       "@index Idx\n"
                       "@node Main \"Front page\"\n"
                       "Hello @{b}bold@{ub} world\n"
                       "@{\"to b\" link \"b.guide/Deep\" 2}\n"
                       "@{\"cmd\" system echo hi}\n"
                       "@{\"txt\" link \"notes.txt/main\"}\n"
                       "@{\"missing\" link \"Nowhere\"}\n"
                       "@endnode\n"
                       "@node Idx \"The index\"\n"
                       "needle one\n"
                       "@endnode\n");
        b = docs.write(QStringLiteral("b.guide"), "@database b\n"
                                                  "@node Main\nb main\n@endnode\n"
                                                  "@node Deep \"Deep page\"\nline0\nline1\nline2 needle\n@endnode\n");
        notes = docs.write(QStringLiteral("notes.txt"), "@{b} stays as written\n");
    }

    // The states of a run that starts `a` with styled pages on (or off).
    ScriptOutput run(const QStringList &actions, bool on = true)
    {
        // The setting is written before the process starts, and `appdir` stands ahead of `start`
        // in the script, so the folder is known by the time `a` opens. The caller's actions follow
        // both.
        app.write(QStringLiteral("styledpages.cfg"), on ? "1" : "0");
        QStringList lines{QStringLiteral("appdir ") + app.folder(), QStringLiteral("start ") + a};
        return runScript(script(lines + actions));
    }
    static QJsonObject styled(const QJsonObject &state) { return member(state, "styled"); }
    // Gives the page as file#node, such as the path of a.gde with #Main, so one comparison covers
    // both parts. A state without a styled page gives "(none)", which no page can match by
    // accident.
    static QString where(const QJsonObject &state)
    {
        const QJsonObject s = styled(state);
        return s.isEmpty() ? QStringLiteral("(none)") : text(s, "file") + QLatin1Char('#') + text(s, "node");
    }
    // Collects the error texts in output order. Tests compare their number or expect none, so a
    // failed action shows up even when the states look right.
    static QStringList errors(const ScriptOutput &out)
    {
        QStringList e;
        for (int i = 0; i < out.lines.size(); ++i)
            if (out.object(i).contains(QLatin1String("error")))
                e << text(out.object(i), "error");
        return e;
    }

    // Two folders keep the setting file apart from the guides.
    Scratch docs, app;
    QString a, b, notes;
};

TEST_F(ScriptStyled, TheStateShowsThePageAsTheProtocolGivesIt)
{
    const ScriptOutput out = run({QStringLiteral("state")});
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.states().size(), 1);
    const QJsonObject state = out.states()[0];
    const QJsonObject s = styled(state);
    EXPECT_EQ(text(s, "kind"), QStringLiteral("node"));
    EXPECT_EQ(text(s, "file"), a);
    EXPECT_EQ(text(s, "node"), QStringLiteral("Main"));
    EXPECT_EQ(text(s, "title"), QStringLiteral("Front page"));
    EXPECT_EQ(text(s, "wrap"), QStringLiteral("none"));
    EXPECT_EQ(text(state, "title"), docTitle(a) + QStringLiteral(" - [ Front page ]"));

    // The bold markup splits the first line into three runs: "Hello ", "bold" and " world".
    const QJsonArray runs = array(array(s, "paragraphs")[0].toObject(), "runs");
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(text(runs[1].toObject(), "text"), QStringLiteral("bold"));
    EXPECT_TRUE(runs[1].toObject().value(QLatin1String("bold")).toBool());

    // Comparing the whole object as compact JSON fails on an extra key as well as on a missing
    // one; QJsonObject sorts its keys, so the order written here does not matter. `target` is the
    // link as written, `file` and `node` are where it leads.
    const QJsonObject link = array(s, "links")[0].toObject();
    EXPECT_EQ(QJsonDocument(link).toJson(QJsonDocument::Compact),
              QJsonDocument(QJsonObject{{"label", "to b"}, {"kind", "link"}, {"target", "b.guide/Deep"},
                                        {"line", 2}, {"file", b}, {"node", "Deep"}})
                  .toJson(QJsonDocument::Compact));
    // A command leads to no node, yet both keys must be present as null, since isNull() is false
    // for an absent member.
    const QJsonObject command = array(s, "links")[1].toObject();
    EXPECT_TRUE(command.value(QLatin1String("file")).isNull());
    EXPECT_TRUE(command.value(QLatin1String("node")).isNull());

    // Idx is both the node named by @index and the one after Main, so it appears twice. Main is
    // the first node and the guide names no help, which leaves `prev` and `help` null.
    const QJsonObject nav = member(s, "nav");
    EXPECT_EQ(text(member(nav, "index"), "node"), QStringLiteral("Idx"));
    EXPECT_EQ(text(member(nav, "next"), "node"), QStringLiteral("Idx"));
    EXPECT_TRUE(nav.value(QLatin1String("help")).isNull());
    EXPECT_TRUE(nav.value(QLatin1String("prev")).isNull());
    EXPECT_EQ(QJsonDocument(member(s, "history")).toJson(QJsonDocument::Compact),
              QJsonDocument(QJsonObject{{"entries", QJsonArray{QJsonObject{{"file", a}, {"node", "Main"}, {"line", 0}}}},
                                        {"position", 0}})
                  .toJson(QJsonDocument::Compact));
    EXPECT_EQ(member(s, "selection"), (QJsonObject{{"start", 0}, {"length", 0}}));

    const QJsonObject menus = member(state, "menus");
    EXPECT_TRUE(array(menus, "options")[16].toObject().value(QLatin1String("checked")).toBool());
    EXPECT_TRUE(member(menus, "edit").value(QLatin1String("visible")).toBool());
}

TEST_F(ScriptStyled, SlinkFollowsLinksAndSnavMovesThroughTheHistory)
{
    const ScriptOutput out = run({QStringLiteral("slink 0"), QStringLiteral("state"), QStringLiteral("snav retrace"),
                                  QStringLiteral("state"), QStringLiteral("snav forward"), QStringLiteral("state"),
                                  QStringLiteral("snav main"), QStringLiteral("state")});
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(where(states[0]), b + QStringLiteral("#Deep"));
    EXPECT_EQ(styled(states[0]).value(QLatin1String("line")).toInt(), 2);
    EXPECT_EQ(where(states[1]), a + QStringLiteral("#Main"));
    EXPECT_EQ(where(states[2]), b + QStringLiteral("#Deep"));
    // Main is the current file's: b's.
    EXPECT_EQ(where(states[3]), b + QStringLiteral("#Main"));
    // The entries are Main of `a`, Deep of `b` and Main of `b`. Retrace and forward only move the
    // position, so they add nothing.
    EXPECT_EQ(array(member(styled(states[3]), "history"), "entries").size(), 3);
    EXPECT_EQ(errors(out), QStringList());
}

TEST_F(ScriptStyled, LinksThatShowNoNodeSayWhatTheyDo)
{
    // Link numbers belong to the page shown. Links 1 and 3 leave Main in place, so 2, which
    // replaces the page, has to come last.
    const ScriptOutput out = run({QStringLiteral("slink 1"), QStringLiteral("state"), QStringLiteral("slink 3"),
                                  QStringLiteral("state"), QStringLiteral("slink 2"), QStringLiteral("state")});
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(strings(array(states[0], "messages")),
              QStringList{QStringLiteral("Glimmet never runs commands from a guide: echo hi")});
    // Only the second message is here: the one from link 1 was given with the state before and is
    // not repeated.
    EXPECT_EQ(strings(array(states[1], "messages")), QStringList{QStringLiteral("Link does not exist!")});
    EXPECT_EQ(where(states[1]), a + QStringLiteral("#Main"));
    const QJsonObject whole = styled(states[2]);
    EXPECT_EQ(text(whole, "kind"), QStringLiteral("text"));
    EXPECT_EQ(text(whole, "file"), notes);
    EXPECT_EQ(text(whole, "node"), QString());
    EXPECT_EQ(text(array(array(whole, "paragraphs")[0].toObject(), "runs")[0].toObject(), "text"),
              QStringLiteral("@{b} stays as written"));
    for (const char *entry : {"main", "contents", "index", "help", "prev", "next"})
        EXPECT_TRUE(member(whole, "nav").value(QLatin1String(entry)).isNull()) << entry;
}

TEST_F(ScriptStyled, DisabledButtonsDoNothingAndBadArgumentsAreErrors)
{
    // The first three moves have nowhere to go from a fresh Main and are no errors. Of the rest,
    // `slink 5`, `slink -1`, `slink x`, `snav back` and the bare `snav` make the five errors.
    // `snav index` then still works, so an error does not end the script.
    const ScriptOutput out =
        run({QStringLiteral("snav help"), QStringLiteral("snav prev"), QStringLiteral("snav retrace"),
             QStringLiteral("state"), QStringLiteral("slink 5"), QStringLiteral("slink -1"), QStringLiteral("slink x"),
             QStringLiteral("snav back"), QStringLiteral("snav"), QStringLiteral("snav index"), QStringLiteral("state")});
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(where(states[0]), a + QStringLiteral("#Main"));
    EXPECT_EQ(array(member(styled(states[0]), "history"), "entries").size(), 1);
    EXPECT_EQ(errors(out).size(), 5) << qPrintable(errors(out).join(QLatin1Char('\n')));
    EXPECT_EQ(where(states[1]), a + QStringLiteral("#Idx"));
}

TEST_F(ScriptStyled, WithStyledPagesOffThereIsNoStyledPageAndSlinkIsAnError)
{
    const ScriptOutput out = run({QStringLiteral("state"), QStringLiteral("slink 0"), QStringLiteral("snav main"),
                                  QStringLiteral("menu options 16"), QStringLiteral("state"),
                                  QStringLiteral("menu options 16"), QStringLiteral("state")},
                                 false);
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 3);
    EXPECT_TRUE(states[0].value(QLatin1String("styled")).isNull());
    // One error for two actions: `snav main` is accepted without a styled page, unlike `slink 0`.
    EXPECT_EQ(errors(out).size(), 1);
    // a.gde shows as text on the plain side; switched on, it is a guide.
    EXPECT_EQ(where(states[1]), a + QStringLiteral("#Main"));
    // The second toggle switches styled pages off again, so the setting read below is back at 0.
    EXPECT_TRUE(states[2].value(QLatin1String("styled")).isNull());
    EXPECT_EQ(Scratch::read(app.path(QStringLiteral("styledpages.cfg"))), QByteArray("0"));
}

TEST_F(ScriptStyled, FindSearchesTheWholeGuideAndSelectsTheMatch)
{
    const ScriptOutput out =
        run({QStringLiteral("menu edit 3"), QStringLiteral("type NEEDLE"), QStringLiteral("findbutton"),
             QStringLiteral("state"), QStringLiteral("shortcut f3"), QStringLiteral("state")});
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(where(states[0]), a + QStringLiteral("#Idx"));
    // The search ignores case and passes from Main, which has no match, to Idx, where "needle one"
    // gives start 0 and length 6.
    EXPECT_EQ(member(styled(states[0]), "selection"), (QJsonObject{{"start", 0}, {"length", 6}}));
    EXPECT_EQ(text(member(states[0], "fields"), "lastsearch"), QString());
    // Once round: the only match again, where it is.
    EXPECT_EQ(where(states[1]), a + QStringLiteral("#Idx"));
    EXPECT_EQ(member(styled(states[1]), "selection"), (QJsonObject{{"start", 0}, {"length", 6}}));
    // Main and Idx make two entries; finding the same match again adds none.
    EXPECT_EQ(array(member(styled(states[1]), "history"), "entries").size(), 2);
}

} // namespace
