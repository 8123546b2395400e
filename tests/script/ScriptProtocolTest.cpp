// The script protocol of glimmet-script, run as a process: how lines are
// read and parsed, the errors, what happens before the start and after the
// end, the state object's shape and text form, and the actions that talk to
// the platform (dialog answers, menus, the Find dialog, messages).
#include "JsonShape.h"
#include "app/MenuItems.h"
#include "ScriptTestSupport.h"
#include "support/Titles.h"
#include "support/Viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace glimmet::test;
using glimmet::EditItem;
using glimmet::FileItem;
using glimmet::HelpItem;
using glimmet::OptionsItem;

namespace {

// The line that clicks `item` of its menu, by the item's number.
QString menuLine(const char *menu, int item)
{
    // The number is the enumerator's own value, so renumbering an item enum changes the lines
    // these tests send. For "edit" and 2 the line is "menu edit 2".
    return QStringLiteral("menu %1 %2").arg(QLatin1String(menu)).arg(item);
}
// The enum's type picks the menu, so an EditItem cannot be sent to the File menu by mistake. The
// cast to int leads to the two-argument form above.
QString menuLine(FileItem item) { return menuLine("file", int(item)); }
QString menuLine(EditItem item) { return menuLine("edit", int(item)); }
QString menuLine(OptionsItem item) { return menuLine("options", int(item)); }
QString menuLine(HelpItem item) { return menuLine("help", int(item)); }

// The state object as the protocol documents it: every member in its order
// and the kind of its value (array models show one item's shape).
const char kDocumentedState[] = R"({
  "title": "", "ended": false, "messages": [""],
  "window": {"left": 0, "top": 0, "width": 0, "height": 0, "scalewidth": 0, "scaleheight": 0},
  "fields": {"docfile": "", "guidefile": "", "guidedir": "", "nodename": "",
             "linecount": 0, "linkcount": 0, "nodeguard": -1,
             "thefilename": "", "apppath": "", "lastsearch": "", "lastfound": "0", "vislines": "0"},
  "history": {"entries": [""], "position": 0},
  "tb": {"visible": true, "text": "", "selstart": 0, "sellength": 0,
         "font": {"name": "", "size": 9, "charset": 0, "bold": false},
         "rightmargin": 0, "left": 0, "top": 0, "width": 0, "height": 0},
  "label1": {"visible": false, "caption": "", "left": 0, "top": 0, "width": 0, "height": 0},
  "label2": {"visible": false, "caption": ""},
  "sb": {"visible": false, "enabled": true, "max": 0, "value": 0, "left": 0, "top": 0, "height": 0},
  "frame1": {"visible": false},
  "image1": {"visible": false, "stretch": false, "picture": null, "left": 0, "top": 0, "width": 0, "height": 0},
  "frame2": {"visible": false},
  "buttons": [{"visible": false, "caption": "", "left": 0, "top": 0, "width": 0, "height": 240}],
  "slots": [{"target": "", "top": 0}],
  "menus": {"file": [{"visible": true, "enabled": true, "checked": false}],
            "edit": {"visible": true, "items": [{"visible": true, "enabled": true, "checked": false}]},
            "options": [{"visible": true, "enabled": true, "checked": true}],
            "help": [{"visible": true, "enabled": true, "checked": false}]},
  "windows": {"find": false, "about": false, "help": false, "aboutversion": ""},
  "clipboard": "",
  "printed": [""],
  "styled": null
})";

// Gives the message only for an object with exactly one member. A state object, or a line that is
// not JSON, gives an empty text, on which the callers' comparisons then fail.
QString errorText(const ScriptOutput &out, int line)
{
    const QJsonObject o = out.object(line);
    return o.size() == 1 ? text(o, "error") : QString();
}

} // namespace

// Holds four state lines against one model: two kinds of start, each before and after a resize. A
// member added to the state object needs its place in kDocumentedState too, or every one of the
// four comparisons fails.
TEST(ScriptStateObject, HoldsEveryDocumentedFieldInOrderWithAllButtonsAndSlots)
{
    Scratch dir;
    const QString picture = dir.write(QStringLiteral("p.bmp"), tinyBmp());
    JsonShape model;
    // A slip in the model's literal stops the test here and does not show up later as a difference
    // in the program's output.
    ASSERT_TRUE(parseShape(kDocumentedState, model));

    // A text view, a picture view (picture not null) and a window resized.
    for (const QString &start : {QStringLiteral("start"), QStringLiteral("start ") + picture}) {
        // start and resize print nothing, so the two states are the whole output. 5000.5 puts a
        // decimal point into the second state, and such a number has to count as the same kind as
        // a whole one.
        const ScriptOutput out = runScript(script({start, QStringLiteral("state"),
                                                   QStringLiteral("resize 5000.5 4000"), QStringLiteral("state")}));
        ASSERT_TRUE(endedCleanly(out)) << out.errorText.constData();
        ASSERT_EQ(out.lines.size(), 2);
        for (const QByteArray &line : out.lines) {
            JsonShape actual;
            ASSERT_TRUE(parseShape(line, actual)) << line.left(300).constData();
            // The model's null for image1.picture and for styled works one way: a string may stand
            // there. A null where the model has a string is reported as a difference.
            EXPECT_EQ(shapeDifference(model, actual), QString()) << qPrintable(start);

            const QJsonObject state = QJsonDocument::fromJson(line).object();
            // shapeDifference holds each item against the model's first one and ignores how many
            // there are, so even an empty buttons array would pass it. The counts therefore need
            // checks of their own.
            EXPECT_EQ(array(state, "buttons").size(), 160);
            EXPECT_EQ(array(state, "slots").size(), 160);
            const QJsonObject menus = member(state, "menus");
            EXPECT_EQ(array(menus, "file").size(), 10);
            EXPECT_EQ(array(member(menus, "edit"), "items").size(), 5);
            EXPECT_EQ(array(menus, "options").size(), 17);
            EXPECT_EQ(array(menus, "help").size(), 4);
        }
    }
}

TEST(ScriptLines, MalformedLinesReportTheirNumberAndTextAndTheRunGoesOn)
{
    // The entries sit on the edges of the syntax. Action and menu names are matched with their
    // case, a number takes no plus sign, exponent or bare point, and one blank, not two, separates
    // arguments, with none after the last. Ranges differ by action: "key tb 99999999999" is
    // refused here, while "select -1 99999999999" is accepted in the next test.
    const char *const malformed[] = {
        "frobnicate", "State", " state", "state x", "start_",
        "resize", "resize 100", "resize 100  200", "resize 100 200 ", "resize a 200", "resize 1e3 200",
        "resize 100 .5", "resize 100 5.", "resize +100 200", "resize 100 1" "000000000000000000000000000000000000000000",
        "move 1", "move x y", "move 1,5 2",
        "menu", "menu file", "menu view 1", "menu File 1", "menu file one", "menu file 1.0", "menu file 1 2",
        "shortcut", "shortcut ctrl+z", "shortcut ctrl+s ", "shortcut ctrl s",
        "click", "click -1", "click 160", "click 1.5", "click x", "click  1",
        "main now", "back 1", "forward x",
        "scroll", "scroll 1.5", "scroll x", "scroll -",
        "key", "key tb", "key tb x", "key menu 13", "key tb 99999999999", "key tb 1 2",
        "mouseup", "mouseup tb", "mouseup sb 2",
        "select", "select 1", "select 1 x", "select 1 2 3",
        "findbutton x", "findcancel x",
        "close", "close window", "close main ", "close Main",
        "appdir",
    };
    for (const char *bad : malformed) {
        const QString line = QString::fromUtf8(bad);
        const ScriptOutput out = runScript(script({QStringLiteral("start"), line, QStringLiteral("state")}));
        ASSERT_TRUE(endedCleanly(out)) << bad;
        ASSERT_EQ(out.lines.size(), 2) << bad;
        const QString error = errorText(out, 0);
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 2: "))) << bad << " -> " << qPrintable(error);
        // The message ends with the line exactly as it was sent: for "resize 100 200 " the last
        // blank must still be there.
        EXPECT_TRUE(error.endsWith(QStringLiteral(": ") + line)) << bad << " -> " << qPrintable(error);
        EXPECT_TRUE(out.object(1).contains(QLatin1String("title"))) << bad;
    }
}

// A line that parses is silent even when it has nothing to act on: "menu options 99" is past the
// 17 items of that menu and "forward" has no page to go to, yet neither is an error.
TEST(ScriptLines, WellFormedLinesPrintNothing)
{
    // Shortcut names ignore case, unlike the other words: "shortcut Ctrl+A" passes here while
    // "close Main" is refused above. The button numbers run from 0 to 159, so both ends are tried;
    // 160 belongs to the malformed lines.
    const char *const wellFormed[] = {
        "resize 0 0", "resize 12000.25 9000", "resize -5 100", "move -15 -30.5", "move 0 0",
        "menu options 99", "menu file -1", "menu help 1",
        // Item numbers past 64 bits saturate; the parse once overflowed a signed integer on them.
        "menu file 99999999999999999999999",
        "shortcut F3", "shortcut Ctrl+A", "click 0", "click 159", "main", "back", "forward",
        "scroll 5", "scroll -5", "scroll 99999999999999999999999", "select -1 99999999999", "select 0 0",
        "key tb 65", "key window 65", "mouseup tb 1", "dialog", "dialog ", "dialog  a b ", "appdir /tmp",
        "", "   ", "\t",
    };
    for (const char *good : wellFormed) {
        const ScriptOutput out = runScript(script({QStringLiteral("start"), QString::fromUtf8(good)}));
        ASSERT_TRUE(endedCleanly(out)) << good;
        // No state is asked for, so anything printed, such as an error, fails the case.
        EXPECT_EQ(out.lines, QList<QByteArray>()) << good;
    }
    // "state " has an empty argument, which is no argument.
    const ScriptOutput out = runScript(script({QStringLiteral("start"), QStringLiteral("state ")}));
    // states() keeps the lines that hold a title, so an error in place of the state would leave it
    // empty.
    ASSERT_EQ(out.states().size(), 1);
}

TEST(ScriptLines, CrLfEndsBlankLinesAndAByteOrderMarkAreLineSyntaxNotText)
{
    // A mark that starts a later line is dropped too, as it always was.
    const ScriptOutput out = runScript("\xEF\xBB\xBFstart\r\n\r\n   \n\t\n\xEF\xBB\xBFstate\r\nbogus\r\n");
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.lines.size(), 2);
    EXPECT_EQ(text(out.object(0), "title"), kUntitled);
    // Blank lines count: "bogus" is line 6, and its CR is not part of it.
    EXPECT_EQ(errorText(out, 1), QStringLiteral("line 6: unknown action \"bogus\": bogus"));
}

// The argument has no quoting or escaping of its own. The file name holds two blanks in a row,
// double quotes, a backslash and an apostrophe, and all of them must reach the program unchanged.
TEST(ScriptLines, TheArgumentIsEverythingAfterOneBlankVerbatim)
{
    Scratch dir;
    const QString odd = dir.write(QStringLiteral("my  \"odd\" \\ file's.txt"), "hello\n");
    const ScriptOutput out = runScript(script({
        QStringLiteral("start ") + odd,
        QStringLiteral("state"),
        menuLine(EditItem::Find),
        QStringLiteral("type  LL\\o \"x\" "), // leading and trailing blanks belong to it
        QStringLiteral("findbutton"),
        QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(text(member(states[0], "fields"), "docfile"), odd);
    EXPECT_EQ(text(member(states[0], "tb"), "text"), QStringLiteral("hello\n"));
    // One blank separates "type" from its argument and is dropped; the second one and the blank at
    // the end are searched for with the rest.
    EXPECT_EQ(text(member(states[1], "fields"), "lastsearch"), QStringLiteral(" LL\\o \"x\" "));

    // Two blanks after the action: the argument starts with a blank.
    const ScriptOutput spaced = runScript(script({QStringLiteral("start  ") + odd, QStringLiteral("state")}));
    ASSERT_EQ(spaced.states().size(), 1);
    // docfile shows the path with its leading blank, so nothing on the way trimmed the argument.
    EXPECT_EQ(text(member(spaced.states()[0], "fields"), "docfile"), QStringLiteral(" ") + odd);
}

// The script's lines run from 1 to 8: state and resize are refused as 1 and 2, appdir and dialog
// are taken as 3 and 4, start is 5 and the second start 6. Three errors and the final state make
// four output lines.
TEST(ScriptOrder, OnlySetUpActionsComeBeforeStartAndStartComesOnce)
{
    Scratch dir;
    const QString folder = dir.folder();
    const ScriptOutput out = runScript(script({
        QStringLiteral("state"),
        QStringLiteral("resize 1 1"),
        QStringLiteral("appdir ") + folder + QStringLiteral("//"),
        QStringLiteral("dialog ") + dir.path(QStringLiteral("saved.txt")),
        QStringLiteral("start"),
        QStringLiteral("start ") + dir.path(QStringLiteral("other.txt")),
        menuLine(FileItem::SaveAs), // takes the answer queued before the start
        QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.lines.size(), 4);
    EXPECT_EQ(errorText(out, 0), QStringLiteral("line 1: start must come first: state"));
    EXPECT_EQ(errorText(out, 1), QStringLiteral("line 2: start must come first: resize 1 1"));
    EXPECT_TRUE(errorText(out, 2).startsWith(QStringLiteral("line 6: start may come only once: ")));
    const QJsonObject fields = member(out.object(3), "fields");
    EXPECT_EQ(text(fields, "docfile"), QString());
    EXPECT_EQ(text(fields, "apppath"), folder + QLatin1Char('/')); // trailing "/"s of appdir dropped
    EXPECT_EQ(text(fields, "thefilename"), dir.path(QStringLiteral("saved.txt")));
}

// Without appdir the program folder is the one that holds the binary, reported with a closing
// slash that absolutePath() does not give. With appdir, the 6000 in widthsize.cfg becomes the
// window's width, so the folder has to be set before start.
TEST(ScriptOrder, TheDefaultProgramFolderIsTheBinarysAndAppdirFeedsThePlacementStep)
{
    const ScriptOutput plain = runScript(script({QStringLiteral("start"), QStringLiteral("state")}));
    ASSERT_EQ(plain.states().size(), 1);
    EXPECT_EQ(text(member(plain.states()[0], "fields"), "apppath"),
              QFileInfo(scriptBinary()).absolutePath() + QLatin1Char('/'));

    Scratch dir;
    dir.write(QStringLiteral("widthsize.cfg"), "6000");
    const ScriptOutput placed = runScript(
        script({QStringLiteral("appdir ") + dir.folder(), QStringLiteral("start"), QStringLiteral("state")}));
    ASSERT_EQ(placed.states().size(), 1);
    EXPECT_EQ(member(placed.states()[0], "window").value(QLatin1String("width")).toDouble(), 6000);
}

// Five ways of ending are tried with the same lines after them. Of these, state and the unknown
// action print something; the others are passed over in silence, even a second start, which is an
// error while the program still runs.
TEST(ScriptEnd, AfterTheProgramEndsOnlyStateActs)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "some text\n");
    // The File menu has ten items counted from 0, so 9 is its last.
    const char *const enders[] = {"close main", "menu file 9", "shortcut ctrl+q", "key tb 27", "mouseup tb 2"};
    for (const char *ender : enders) {
        const ScriptOutput out = runScript(script({
            QStringLiteral("start ") + doc,
            QString::fromUtf8(ender),
            QStringLiteral("resize 2000 2000"),
            menuLine(HelpItem::About),
            QStringLiteral("select 0 4"),
            QStringLiteral("appdir /nowhere"),
            QStringLiteral("type x"), // the Find dialog is closed, but nothing runs any more
            QStringLiteral("start"),
            QStringLiteral("state"),
            QStringLiteral("bogus"), // a faulty line is still reported
            QStringLiteral("state"),
        }));
        ASSERT_TRUE(endedCleanly(out)) << ender;
        ASSERT_EQ(out.lines.size(), 3) << ender;
        EXPECT_TRUE(errorText(out, 1).startsWith(QStringLiteral("line 10: unknown action"))) << ender;
        for (int i : {0, 2}) {
            const QJsonObject state = out.object(i);
            EXPECT_TRUE(state.value(QLatin1String("ended")).toBool()) << ender;
            // 11835 is the width from before the end; the resize that follows it would have made
            // it 2000. In the same way select 0 4 would have left a selection of 4, and the About
            // line an open window.
            EXPECT_EQ(member(state, "window").value(QLatin1String("scalewidth")).toDouble(), 11835) << ender;
            EXPECT_FALSE(member(state, "windows").value(QLatin1String("about")).toBool()) << ender;
            EXPECT_EQ(member(state, "tb").value(QLatin1String("sellength")).toInt(), 0) << ender;
            EXPECT_EQ(text(member(state, "fields"), "docfile"), doc) << ender;
        }
    }
}

TEST(ScriptNumbers, TwipsAreWholeNumbersOrShortestDecimals)
{
    // resize sets the inner size, and the outer size is larger by 120 and 720 twips: 100 gives a
    // width of 220, and 200.5 gives a height of 920.5. The 0.1 must print in its short form
    // although a float holds it only approximately.
    const ScriptOutput out = runScript(script({
        QStringLiteral("start"),
        QStringLiteral("resize 100 200.5"),
        QStringLiteral("move -15 0.1"),
        QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.lines.size(), 1);
    // The two raw literals join into one text, so the order of the members and the blanks between
    // them are compared as well.
    const QByteArray window = R"("window": {"left": -15, "top": 0.1, "width": 220, "height": 920.5, )"
                              R"("scalewidth": 100, "scaleheight": 200.5})";
    EXPECT_TRUE(out.lines[0].contains(window)) << out.lines[0].left(400).constData();
}

// Fault guarded: a negative width or height refused the whole resize, so the
// other, valid size was lost.
TEST(ScriptResize, SetsTheWidthAndThenTheHeightEachOnItsOwn)
{
    // Each case starts from 9000 by 6000, so a refused size shows as the earlier value: "resize -1
    // 2000" keeps the width of 9000 and still sets the height to 2000. Zero is accepted as a size,
    // while -0.5 is refused.
    const struct {
        const char *resize;
        int scaleWidth, scaleHeight;
    } cases[] = {
        {"resize 3000 2000", 3000, 2000},
        {"resize -1 2000", 9000, 2000},
        {"resize 3000 -0.5", 3000, 6000},
        {"resize -1 -1", 9000, 6000},
        {"resize 0 0", 0, 0},
    };
    for (const auto &c : cases) {
        const ScriptOutput out = runScript(script({QStringLiteral("start"), QStringLiteral("resize 9000 6000"),
                                                   QString::fromUtf8(c.resize), QStringLiteral("state")}));
        ASSERT_TRUE(endedCleanly(out)) << c.resize;
        ASSERT_EQ(out.lines.size(), 1) << c.resize;
        const QJsonObject window = member(out.object(0), "window");
        EXPECT_EQ(window.value(QLatin1String("scalewidth")).toDouble(), c.scaleWidth) << c.resize;
        EXPECT_EQ(window.value(QLatin1String("scaleheight")).toDouble(), c.scaleHeight) << c.resize;
    }
}

TEST(ScriptText, ControlAndAstralCharactersSurviveTheStateLine)
{
    Scratch dir;
    // The literal is broken after \x01 because a hex escape takes in every hex digit that follows,
    // and b is one. The bytes cover C0 controls, DEL, the C1 control U+0085, the separator U+2028,
    // a character beyond U+FFFF, quotes and a backslash.
    const QByteArray bytes = "a\x01" "b\x1b[0m\tc\x7f\xc2\x85 \xe2\x80\xa8 \xf0\x9f\x98\x80 \"q\" \\\r\nend\r\n";
    const QString doc = dir.write(QString::fromUtf8("\xf0\x9f\x98\x80 note.txt"), bytes);
    const ScriptOutput out = runScript(script({QStringLiteral("start ") + doc, QStringLiteral("state")}));
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.lines.size(), 1);
    const QByteArray &line = out.lines[0];
    // The line end was removed when the output was split, so no control byte may remain here. The
    // cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and fail the
    // comparison.
    for (char c : line) {
        ASSERT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control byte in the state line";
        ASSERT_NE(c, '\x7f') << "a raw DEL in the state line";
    }
    EXPECT_FALSE(line.contains("\xc2\x85")) << "a raw C1 control in the state line";
    EXPECT_TRUE(line.contains("\xf0\x9f\x98\x80 note.txt")); // UTF-8, not escaped surrogates
    const QJsonObject state = out.object(0);
    QString expected = QString::fromUtf8(bytes);
    // The text box reports LF line ends, so the file's CR LF pairs become LF; all the other
    // characters must come back as they were.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(text(member(state, "tb"), "text"), expected);
    EXPECT_EQ(text(state, "title"), docTitle(doc));
}

// The queue holds the first name, an empty answer and the second name. Four Save As lines take
// them in turn, the last one finding nothing. A cancelled dialog keeps the current name, so the
// names read first, first, second, second.
TEST(ScriptDialogs, AnswersAreTakenInOrderAndAnEmptyOneCancels)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "words\n");
    const QString first = dir.path(QStringLiteral("first copy.txt"));
    const QString second = dir.path(QStringLiteral("second.txt"));
    const ScriptOutput out = runScript(script({
        QStringLiteral("dialog ") + first,
        QStringLiteral("start ") + doc,
        QStringLiteral("dialog"),
        QStringLiteral("dialog ") + second,
        menuLine(FileItem::SaveAs), QStringLiteral("state"), // first
        menuLine(FileItem::SaveAs), QStringLiteral("state"), // cancelled
        menuLine(FileItem::SaveAs), QStringLiteral("state"), // second
        menuLine(FileItem::SaveAs), QStringLiteral("state"), // nothing queued: cancelled
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 4);
    const QString names[] = {first, first, second, second};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text(member(states[i], "fields"), "thefilename"), names[i]) << i;
    // The names in the state show what the program recorded; the files show that both saves were
    // really written.
    EXPECT_EQ(Scratch::read(first), QByteArray("words\n"));
    EXPECT_EQ(Scratch::read(second), QByteArray("words\n"));
}

// An item that cannot be chosen must not use up a queued answer either. If the hidden Save As took
// copy.txt, the later one would find the queue empty, count as cancelled and leave the file
// unwritten.
TEST(ScriptMenus, AHiddenOrDisabledItemCannotBeChosen)
{
    Scratch dir;
    const QString picture = dir.write(QStringLiteral("p.bmp"), tinyBmp());
    const QString copy = dir.path(QStringLiteral("copy.txt"));
    const ScriptOutput out = runScript(script({
        QStringLiteral("start ") + picture,
        QStringLiteral("dialog ") + copy,
        menuLine(FileItem::SaveAs),        // hidden in picture view
        QStringLiteral("shortcut ctrl+s"), // Save: hidden too, so the picture is not overwritten
        menuLine(EditItem::Find),          // the Edit menu is hidden
        QStringLiteral("shortcut ctrl+f"),
        menuLine(OptionsItem::Configure), // disabled
        QStringLiteral("state"),
        menuLine(FileItem::NewTextFile), // brings the items back
        menuLine(FileItem::SaveAs),      // and takes the answer the hidden one left queued
        menuLine(EditItem::Find),
        QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    // The name is still the picture's and its bytes are unchanged, so neither Save As nor the Save
    // shortcut acted.
    EXPECT_EQ(text(member(states[0], "fields"), "thefilename"), picture);
    EXPECT_FALSE(member(states[0], "windows").value(QLatin1String("find")).toBool());
    EXPECT_EQ(Scratch::read(picture), tinyBmp());

    // The same kind of lines work once the text view is back, so it was the state of the menus
    // that stopped them before, not their form.
    EXPECT_EQ(text(member(states[1], "fields"), "thefilename"), copy);
    EXPECT_TRUE(member(states[1], "windows").value(QLatin1String("find")).toBool());
    EXPECT_TRUE(QFileInfo::exists(copy));
}

TEST(ScriptFindDialog, ItsActionsNeedTheDialogOpen)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "Hello world\n");
    const QStringList closed = {QStringLiteral("type x"), QStringLiteral("findbutton"), QStringLiteral("findcancel"),
                                QStringLiteral("key search 13")};
    QStringList lines = {QStringLiteral("start ") + doc};
    lines += closed;
    // A window that is not open has no close box: closing it does nothing
    // and is no error.
    lines += {QStringLiteral("close find"), QStringLiteral("close about"), QStringLiteral("close help"),
              QStringLiteral("state")};
    const ScriptOutput out = runScript(script(lines));
    ASSERT_TRUE(endedCleanly(out));
    ASSERT_EQ(out.lines.size(), closed.size() + 1);
    for (int i = 0; i < closed.size(); ++i)
        EXPECT_EQ(errorText(out, i), QStringLiteral("line %1: the Find dialog is not open: %2").arg(i + 2).arg(closed[i]));
    const QJsonObject windows = member(out.object(closed.size()), "windows");
    for (const char *name : {"find", "about", "help"})
        EXPECT_FALSE(windows.value(QLatin1String(name)).toBool()) << name;

    // Each way of closing the open dialog.
    for (const char *closer : {"findcancel", "close find", "key search 13", "findbutton"}) {
        // The state before the closer proves that the dialog was open, so a false after it is the
        // closer's doing. findbutton is in the list because running the search closes the dialog
        // too.
        const ScriptOutput run = runScript(script({QStringLiteral("start ") + doc, menuLine(EditItem::Find),
                                                   QStringLiteral("type WORLD"), QStringLiteral("state"),
                                                   QString::fromUtf8(closer), QStringLiteral("state")}));
        ASSERT_TRUE(endedCleanly(run)) << closer;
        const QList<QJsonObject> states = run.states();
        ASSERT_EQ(states.size(), 2) << closer;
        EXPECT_TRUE(member(states[0], "windows").value(QLatin1String("find")).toBool()) << closer;
        EXPECT_FALSE(member(states[1], "windows").value(QLatin1String("find")).toBool()) << closer;
    }
}

// Fault guarded: the user guide could not be reached from the program.
TEST(ScriptWindows, HelpItemThreeOpensTheUserGuideAsOpenWould)
{
    // State 0 is taken right after the start, state 1 after the menu item, and state 2 after "menu
    // file 0" and the F1 shortcut, so both ways to the guide are covered.
    const ScriptOutput out = runScript(script({
        QStringLiteral("start"), QStringLiteral("state"),
        QStringLiteral("menu help 3"), QStringLiteral("state"),
        QStringLiteral("menu file 0"), QStringLiteral("shortcut f1"), QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 3);
    const QJsonArray help = array(member(states[0], "menus"), "help");
    // Must hold before help[3] is read below. Items count from 0, so item 3 is the fourth and
    // last.
    ASSERT_EQ(help.size(), 4);
    EXPECT_TRUE(help[3].toObject().value(QLatin1String("visible")).toBool());
    EXPECT_TRUE(help[3].toObject().value(QLatin1String("enabled")).toBool());
    for (int i : {1, 2}) {
        const QString guide = text(member(states[i], "fields"), "guidefile");
        // The folders in front of docs depend on where the program lies, so just the end of the
        // path is compared. The empty message list then shows that the guide was found without a
        // message box.
        EXPECT_TRUE(guide.endsWith(QStringLiteral("/docs/glimmet.guide"))) << qPrintable(guide);
        EXPECT_TRUE(strings(array(states[i], "messages")).isEmpty()) << i;
        EXPECT_TRUE(text(states[i], "title").contains(QStringLiteral("glimmet.guide"))) << i;
        EXPECT_TRUE(array(member(states[i], "menus"), "help")[3].toObject().value(QLatin1String("enabled")).toBool());
    }
}

TEST(ScriptWindows, TheAboutVersionLineShowsOnlyWhileTheWindowIsOpen)
{
    const ScriptOutput out = runScript(script({
        QStringLiteral("start"),
        menuLine(HelpItem::About), menuLine(HelpItem::Help), QStringLiteral("state"),
        QStringLiteral("close about"), QStringLiteral("state"),
        QStringLiteral("close help"), QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 3);
    // Both windows are open in the first state and are closed one after the other. The version
    // text follows the About window alone: in the second state Help is still open and the text is
    // already empty.
    const bool about[] = {true, false, false}, help[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject windows = member(states[i], "windows");
        EXPECT_EQ(windows.value(QLatin1String("about")).toBool(), about[i]) << i;
        EXPECT_EQ(windows.value(QLatin1String("help")).toBool(), help[i]) << i;
        EXPECT_EQ(text(windows, "aboutversion"), about[i] ? kAboutLine : QString()) << i;
    }
}

TEST(ScriptMessages, EachMessageBoxIsReportedInTheNextStateLineOnly)
{
    Scratch dir;
    // The guide has one node, and its link leads to a name that no node has, so each click on it
    // raises a message box.
    const QString guide = dir.write(QStringLiteral("m.guide"),
                                    "@DATABASE m.guide\n@NODE Main \"Start\"\n"
                                    "@{\" Nowhere \" LINK NoSuchNode}\n@ENDNODE\n");
    // Two clicks with no state between them collect two messages, kept in order and not merged
    // though they are equal. Printing a state empties the list, so the state that follows at once
    // has none.
    const ScriptOutput out = runScript(script({
        QStringLiteral("start ") + guide,
        QStringLiteral("state"),
        QStringLiteral("click 0"), QStringLiteral("click 0"), QStringLiteral("state"),
        QStringLiteral("state"),
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(strings(array(states[0], "messages")), QStringList());
    EXPECT_EQ(strings(array(states[1], "messages")),
              QStringList({QStringLiteral("Link does not exist!"), QStringLiteral("Link does not exist!")}));
    EXPECT_EQ(strings(array(states[2], "messages")), QStringList());
}

// Eight states are taken: five after page changes and three after scrolling. The scrolling starts
// on the long first page, which "main" brings back, since the second page has a single line.
TEST(ScriptNavigation, LinkNavigationAndScrollActionsReachTheirControls)
{
    Scratch dir;
    QByteArray guide = "@DATABASE g.guide\n@NODE Main \"Start\"\n@{\" Next \" LINK Second}\n";
    // 80 lines make the page taller than the window, which gives the scroll bar a range to move
    // in.
    for (int i = 0; i < 80; ++i)
        guide += "filler line\n";
    guide += "@ENDNODE\n@NODE Second \"Second page\"\nshort\n@ENDNODE\n";
    const QString path = dir.write(QStringLiteral("g.guide"), guide);
    const ScriptOutput out = runScript(script({
        QStringLiteral("start ") + path, QStringLiteral("state"),
        QStringLiteral("click 0"), QStringLiteral("state"),
        QStringLiteral("back"), QStringLiteral("state"),
        QStringLiteral("forward"), QStringLiteral("state"),
        QStringLiteral("main"), QStringLiteral("state"),
        QStringLiteral("scroll 2"), QStringLiteral("state"),
        QStringLiteral("scroll 99999"), QStringLiteral("state"), // the bar keeps it at its maximum
        QStringLiteral("scroll -4"), QStringLiteral("state"),    // and at 0
    }));
    ASSERT_TRUE(endedCleanly(out));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 8);
    // The start already counts two entries. A link adds one and moves to it, back and forward move
    // the position and leave the entries alone, and main adds one more although that page is in
    // the list, so the last row has 4 entries at position 3.
    const struct {
        const char *nodename;
        int entries, position;
    } pages[] = {{"Start", 2, 1}, {"Second page", 3, 2}, {"Start", 3, 1}, {"Second page", 3, 2}, {"Start", 4, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(member(states[i], "fields"), "nodename"), QString::fromUtf8(pages[i].nodename)) << i;
        const QJsonObject history = member(states[i], "history");
        EXPECT_EQ(array(history, "entries").size(), pages[i].entries) << i;
        EXPECT_EQ(history.value(QLatin1String("position")).toInt(), pages[i].position) << i;
    }
    const QJsonObject before = member(states[4], "sb");
    const int max = before.value(QLatin1String("max")).toInt();
    // With a maximum of 2 or less, the value after "scroll 2" could not be told from the one after
    // "scroll 99999".
    ASSERT_GT(max, 2);
    // scroll takes a position, not a step: after the maximum, -4 gives 0 and not the maximum less
    // 4.
    const int values[] = {2, max, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(member(states[5 + i], "sb").value(QLatin1String("value")).toInt(), values[i]) << i;
    // The page moves with the bar: 240 twips a line.
    EXPECT_EQ(member(states[5], "label1").value(QLatin1String("top")).toDouble(),
              member(states[4], "label1").value(QLatin1String("top")).toDouble() - 2 * 240);
}

namespace {

// Compared word for word. It is expected once for each attempt to end the program with an unsaved
// change.
const QString kQuestion = QStringLiteral("The text has changed. Save it before the program ends?");

// Answers are queued ahead of the question, here even before the start. Escape in the text box
// takes "cancel", so the program stays; closing the window then asks again and takes "yes", which
// saves and ends it.
TEST(ScriptQuestion, EditMakesAnUnsavedChangeThatIsAskedAboutBeforeTheEnd)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "words\n");
    const ScriptOutput out = runScript(script({
        QStringLiteral("answer cancel"),
        QStringLiteral("start ") + doc,
        QStringLiteral("select 0 5"),
        QStringLiteral("edit said  \"it\""),
        QStringLiteral("answer maybe"),
        QStringLiteral("key tb 27"), QStringLiteral("state"), // cancelled: goes back
        QStringLiteral("answer yes"),
        QStringLiteral("close main"), QStringLiteral("state"), // saved, then ended
    }));
    ASSERT_TRUE(endedCleanly(out));
    // The refused answer must not join the queue: standing behind "cancel" it would be next in
    // turn when the window is closed, ahead of "yes".
    EXPECT_EQ(errorText(out, 0), QStringLiteral("line 5: answer needs yes, no or cancel: answer maybe"));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    EXPECT_FALSE(states[0].value(QLatin1String("ended")).toBool());
    EXPECT_EQ(strings(array(states[0], "messages")), QStringList{kQuestion});
    const QJsonObject tb = member(states[0], "tb");
    // The selection from 0 to 5 is "words", and edit puts its argument in that place, with both
    // blanks and the quotes. The new text has 4 letters, 2 blanks and 4 characters for the quoted
    // word, so the caret ends at 10 with nothing selected.
    EXPECT_EQ(text(tb, "text"), QStringLiteral("said  \"it\"\n"));
    EXPECT_EQ(tb.value(QLatin1String("selstart")).toInt(), 10);
    EXPECT_EQ(tb.value(QLatin1String("sellength")).toInt(), 0);
    EXPECT_TRUE(states[1].value(QLatin1String("ended")).toBool());
    EXPECT_EQ(strings(array(states[1], "messages")), QStringList{kQuestion});
    // The line end after the old word was outside the selection and is still there.
    EXPECT_EQ(Scratch::read(doc), QByteArray("said  \"it\"\n"));
}

TEST(ScriptQuestion, EditNeedsTheTextBoxShownAndAFailedSaveIsReported)
{
    Scratch dir;
    const QString picture = dir.write(QStringLiteral("p.bmp"), tinyBmp());
    const QString missing = dir.path(QStringLiteral("no/folder.txt"));
    const ScriptOutput out = runScript(script({
        QStringLiteral("start ") + picture,
        QStringLiteral("edit x"),
        menuLine(FileItem::NewTextFile),
        QStringLiteral("edit x"),
        QStringLiteral("dialog ") + missing,
        QStringLiteral("answer yes"),
        QStringLiteral("shortcut ctrl+q"), QStringLiteral("state"), // the save failed: goes back
        QStringLiteral("shortcut ctrl+q"), QStringLiteral("state"), // nothing queued: No
    }));
    ASSERT_TRUE(endedCleanly(out));
    EXPECT_EQ(errorText(out, 0), QStringLiteral("line 2: the text box is not shown: edit x"));
    const QList<QJsonObject> states = out.states();
    ASSERT_EQ(states.size(), 2);
    EXPECT_FALSE(states[0].value(QLatin1String("ended")).toBool());
    // The question comes first and the failure after it, both from the same attempt. Staying open
    // after a failed save keeps the text from being lost.
    EXPECT_EQ(strings(array(states[0], "messages")),
              QStringList({kQuestion, QStringLiteral("The file could not be saved: ") + missing}));
    // With no answer queued the question counts as answered with No, so this attempt ends the
    // program and reports no second failure.
    EXPECT_TRUE(states[1].value(QLatin1String("ended")).toBool());
    EXPECT_EQ(strings(array(states[1], "messages")), QStringList{kQuestion});
}

// The real store's permission rules as an unprivileged user would meet them
// (as root every permission check passes).
TEST(ScriptSavingUnprivileged, FolderAndFilePermissionsDecideAndFailuresAreReported)
{
    // Changing to another user needs root, and setpriv is the tool that does it. Without either
    // one the test is skipped and does not count as failed.
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "needs root and setpriv to run the save as the user nobody";
    Scratch dir;
    // The user nobody must be able to enter and read the scratch folder, or each save would fail
    // at this level and the modes below would decide nothing.
    QFile::setPermissions(dir.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    // A folder nobody may not write holding a file nobody may; and a folder
    // nobody may write holding a file nobody may only read.
    const QString locked = dir.path(QStringLiteral("locked"));
    const QString open = dir.path(QStringLiteral("open"));
    // mkdir is subject to the umask, so the exact modes are set by chmod afterwards and do not
    // depend on the environment.
    ASSERT_TRUE(QDir().mkdir(locked) && QDir().mkdir(open));
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    // Written by root after the modes are set, so root owns the files and nobody falls under the
    // last digit of each mode: 6 allows writing, 4 only reading.
    const QString writable = dir.write(QStringLiteral("locked/writable.txt"), "old\n");
    const QString readOnly = dir.write(QStringLiteral("open/read-only.txt"), "old\n");
    ::chmod(QFile::encodeName(writable).constData(), 0666);
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    const QString fresh = locked + QStringLiteral("/new.txt");

    // The group and the supplementary groups are given up as well, since a group left over from
    // root could still grant access. runScriptUnder puts the script binary after these arguments.
    const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                  QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")};
    // Runs one save as nobody and returns the messages that its state shows; an empty list means
    // that no message box came up. The edit adds "new " in front of the text, so there is a change
    // to save.
    const auto save = [&](const QString &doc, const QStringList &more) {
        QStringList lines = {QStringLiteral("appdir ") + dir.folder(), QStringLiteral("start ") + doc,
                             QStringLiteral("edit new ")};
        lines += more;
        lines += {QStringLiteral("shortcut ctrl+s"), QStringLiteral("state")};
        const ScriptOutput out = runScriptUnder(asNobody, script(lines));
        EXPECT_TRUE(endedCleanly(out)) << out.errorText.constData();
        // A run without a state would make the index invalid, so the list is tested first.
        return out.states().isEmpty() ? QStringList() : strings(array(out.states()[0], "messages"));
    };

    // Fault guarded: a writable file in a folder that refuses new files was
    // never saved, and nothing was said.
    EXPECT_EQ(save(writable, {}), QStringList());
    // The folder refuses new files, so the save cannot depend on creating one beside the old.
    // Writing into the existing file is allowed by its mode 0666 and gives "new " followed by
    // "old".
    EXPECT_EQ(Scratch::read(writable), QByteArray("new old\n"));

    // The opposite case: the folder lets nobody create and rename files, so a new file put in the
    // old one's place would succeed. The test demands that the read-only mode of the file itself
    // is respected.
    EXPECT_EQ(save(readOnly, {}), QStringList{QStringLiteral("The file could not be saved: ") + readOnly});
    // The failed save must leave the old content whole, not emptied or half written.
    EXPECT_EQ(Scratch::read(readOnly), QByteArray("old\n"));

    // An empty document makes the line "start ", whose empty argument counts as none, so the text
    // has no name and Save takes the queued one. The folder has mode 0755, so nobody cannot create
    // a file there.
    EXPECT_EQ(save(QString(), {QStringLiteral("dialog ") + fresh}),
              QStringList{QStringLiteral("The file could not be saved: ") + fresh});
    // Not even an empty file may be left behind by the attempt.
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

} // namespace
