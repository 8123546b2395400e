// Starting glimmet-script on documents of every kind and on bad paths: the
// state right after the start, end to end through the process.
#include "ScriptTestSupport.h"
#include "support/Titles.h"
#include "support/Viewer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace glimmet::test;

namespace {

// Each start line gets a run of its own, so nothing carries over between cases. Anything but
// exactly one state gives back an empty object for the caller to test; gtest allows ASSERT only in
// functions returning void, hence EXPECT here.
QJsonObject startState(const QString &startLine)
{
    const ScriptOutput out = runScript(script({startLine, QStringLiteral("state")}));
    EXPECT_TRUE(endedCleanly(out)) << qPrintable(startLine);
    const QList<QJsonObject> states = out.states();
    return states.size() == 1 ? states[0] : QJsonObject();
}

// Keeps the order, so index i in the result is item i of the menu. An item without `visible`
// counts as false, the default of toBool().
QList<bool> visibleFlags(const QJsonArray &items)
{
    QList<bool> out;
    for (const auto &v : items)
        out.append(v.toObject().value(QLatin1String("visible")).toBool());
    return out;
}

} // namespace

TEST(ScriptStartup, EachKindOfDocumentAndBadPathGivesItsView)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "one\r\ntwo\r\n");
    const QString picture = dir.write(QStringLiteral("p.BMP"), tinyBmp());
    const QString broken = dir.write(QStringLiteral("broken.jpg"), "not a picture\n");
    const QString missing = dir.path(QStringLiteral("missing.txt"));
    // A picture by its dotted ending; the loader reads it by its content.
    const QString bmpNamedPng = dir.write(QStringLiteral("p.png"), tinyBmp());
    const QString textNamedTiff = dir.write(QStringLiteral("scan.TIFF"), "not a picture\n");

    // The rows fill these fields by position, so a changed order touches every row. An empty
    // `picture` means a JSON null is expected, whichever view shows: broken.jpg has the picture
    // view and {}.
    const struct {
        QString argument;
        QString title;
        QString docfile;
        QString text;  // tb's text
        bool textView; // else the picture view
        QString picture;
    } cases[] = {
        {doc, docTitle(doc), doc, QStringLiteral("one\ntwo\n"), true, {}},
        {QLatin1Char('"') + doc + QStringLiteral("\" "), docTitle(doc), doc, QStringLiteral("one\ntwo\n"), true, {}},
        {QString(), kUntitled, QString(), QString(), true, {}},
        {QStringLiteral("\"\""), docTitle(QString()), QString(), QString(), true, {}},
        {missing, docTitle(missing), missing, QString(), true, {}},
        {dir.folder(), docTitle(dir.folder()), dir.folder(), QString(), true, {}},
        {QStringLiteral("/dev/zero"), docTitle(QStringLiteral("/dev/zero")), QStringLiteral("/dev/zero"), QString(), true, {}},
        {picture, docTitle(picture), picture, QString(), false, picture},
        {broken, docTitle(broken), broken, QString(), false, {}},
        {bmpNamedPng, docTitle(bmpNamedPng), bmpNamedPng, QString(), false, bmpNamedPng},
        {textNamedTiff, docTitle(textNamedTiff), textNamedTiff, QString(), false, {}},
    };
    for (const auto &c : cases) {
        // An empty argument sends a bare `start`, while the row with two quotes sends an empty
        // quoted path; their expected titles are kUntitled and docTitle of an empty string.
        const QString line = c.argument.isEmpty() ? QStringLiteral("start") : QStringLiteral("start ") + c.argument;
        const QJsonObject state = startState(line);
        // Ends the whole test, not just this row: on an empty object some checks below, such as
        // the hidden frame2, would pass without proving anything.
        ASSERT_FALSE(state.isEmpty()) << qPrintable(line);
        EXPECT_EQ(text(state, "title"), c.title) << qPrintable(line);
        const QJsonObject fields = member(state, "fields");
        EXPECT_EQ(text(fields, "docfile"), c.docfile) << qPrintable(line);
        EXPECT_EQ(text(fields, "thefilename"), c.docfile) << qPrintable(line);
        // toInt() gives 0 for a missing field, so -1 also proves that the field is there.
        EXPECT_EQ(fields.value(QLatin1String("nodeguard")).toInt(), -1) << qPrintable(line);
        const QJsonObject tb = member(state, "tb");
        EXPECT_EQ(text(tb, "text"), c.text) << qPrintable(line);
        EXPECT_EQ(tb.value(QLatin1String("visible")).toBool(), c.textView) << qPrintable(line);
        EXPECT_EQ(member(state, "frame1").value(QLatin1String("visible")).toBool(), !c.textView) << qPrintable(line);
        // isNull() holds for a JSON null but not for an absent member, so the `picture` key must
        // be present even when no picture shows.
        const QJsonValue shown = member(state, "image1").value(QLatin1String("picture"));
        if (c.picture.isEmpty())
            EXPECT_TRUE(shown.isNull()) << qPrintable(line);
        else
            EXPECT_EQ(shown.toString(), c.picture) << qPrintable(line);
        EXPECT_FALSE(member(state, "frame2").value(QLatin1String("visible")).toBool()) << qPrintable(line);
        EXPECT_EQ(strings(array(member(state, "history"), "entries")), QStringList()) << qPrintable(line);
    }
}

TEST(ScriptStartup, ThePictureViewOffersOnlyNewTextFileAndQuit)
{
    Scratch dir;
    const QString doc = dir.write(QStringLiteral("doc.txt"), "text\n");
    const QString picture = dir.write(QStringLiteral("arrow.bmp"), tinyBmp());
    // From here to the end of the test this object hides the helper text().
    const QJsonObject text = member(startState(QStringLiteral("start ") + doc), "menus");
    const QJsonObject pic = member(startState(QStringLiteral("start ") + picture), "menus");

    // As designed for a text: every item but Options 3 and 10.
    EXPECT_EQ(visibleFlags(array(text, "file")), QList<bool>(10, true));
    EXPECT_TRUE(member(text, "edit").value(QLatin1String("visible")).toBool());
    QList<bool> options(17, true);
    options[3] = options[10] = false;
    EXPECT_EQ(visibleFlags(array(text, "options")), options);

    EXPECT_EQ(visibleFlags(array(pic, "file")),
              QList<bool>({true, true, false, false, false, false, false, false, false, true}));
    EXPECT_FALSE(member(pic, "edit").value(QLatin1String("visible")).toBool());
    // Items 10 to 16 stay. Item 10, hidden for a text, shows here, and item 3 is hidden in both
    // views.
    EXPECT_EQ(visibleFlags(array(pic, "options")),
              QList<bool>({false, false, false, false, false, false, false, false, false, false, true, true, true,
                           true, true, true, true}));
}

// A start line whose bytes are not UTF-8 is read as Latin-1, as the desktop
// reads its command line, so a Latin-1 file name opens and shows decoded.
TEST(ScriptStartup, ALatin1StartLineOpensTheLatin1File)
{
    Scratch dir;
    // In UTF-8, E4 opens a three-byte sequence that '.' cannot continue, so the line is not valid
    // UTF-8. The dot also ends the hex escape, which would swallow a following hex digit.
    const QByteArray native = QFile::encodeName(dir.folder()) + "/Notiz-\xE4.txt";
    // Opened by its raw bytes, as a QString name would be encoded again and lose the lone E4.
    std::FILE *raw = std::fopen(native.constData(), "wb");
    ASSERT_TRUE(raw);
    std::fputs("Eine Notiz\n", raw);
    // Closing flushes the text to disk before the script opens the file.
    std::fclose(raw);
    const ScriptOutput out = runScript("start " + native + "\nstate\n");
    ::unlink(native.constData());
    // The file is removed before this check, because a failed ASSERT returns at once and would
    // leave it behind.
    ASSERT_EQ(out.states().size(), 1);
    const QJsonObject state = out.states()[0];
    const QString path = dir.folder() + QStringLiteral("/Notiz-\u00e4.txt");
    EXPECT_EQ(text(member(state, "fields"), "docfile"), path);
    EXPECT_EQ(text(state, "title"), docTitle(path));
    EXPECT_EQ(text(member(state, "tb"), "text"), QStringLiteral("Eine Notiz\n"));
}
