// File > Open: the dialog, and how each kind differs from startup.
#include "AppTestSupport.h"
#include "page/History.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace glimmet;
using glimmet::test::Scratch;
using glimmet::test::docTitle;
using glimmet::test::kUntitled;
using glimmet::test::shownItems;

namespace {

class OpenCommand : public test::DocumentTest {};

TEST_F(OpenCommand, ShowsTheFourFiltersInTheirOrder)
{
    test::DialogViewer dv;
    dv.start(QString());
    dv.w->fileMenuClick(FileItem::Open);
    EXPECT_EQ(dv.dialog.openFilters,
              QStringList{QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt|Amiga Guide (*.guide)|*.guide|"
                                         "Pictures (*.jpg;*.gif;*.bmp;*.png;*.jpeg;*.jpe;*.webp;*.ico;*.tif;*.tiff;"
                                         "*.iff;*.ilbm;*.lbm)|"
                                         "*.jpg;*.gif;*.bmp;*.png;*.jpeg;*.jpe;*.webp;*.ico;*.tif;*.tiff;*.iff;*.ilbm;*.lbm")});
}

TEST_F(OpenCommand, CancelChangesNothing)
{
    const QString path = docs.write(QStringLiteral("doc.txt"), "text\n");
    v.start(path);
    w.List1.append(QStringLiteral("@NODE Main"));
    const QString title = w.window.caption();

    open(QString());

    EXPECT_EQ(w.window.caption(), title);
    EXPECT_EQ(w.state.docfile, path);
    EXPECT_EQ(w.vars.thefilename, path);
    EXPECT_EQ(w.tb.text(), QStringLiteral("text\n"));
    EXPECT_TRUE(w.tb.visible());
    EXPECT_EQ(w.List1.count(), 1);
    EXPECT_FALSE(w.Frame1.visible());
}

TEST_F(OpenCommand, TextAfterAPictureClearsThePictureAndBringsBackTheTextView)
{
    const QString picture = docs.write(QStringLiteral("red.bmp"), test::tinyBmp());
    const QString text = docs.write(QStringLiteral("notes.txt"), "notes\n");
    v.start(picture);
    w.CmdBtn[4].setVisible(true);
    w.Label1.setVisible(true);

    open(text);

    EXPECT_FALSE(w.Image1.picture());
    EXPECT_EQ(test::shownView(w), test::kTextView);
    EXPECT_FALSE(w.CmdBtn[4].visible());
    EXPECT_EQ(w.tb.text(), QStringLiteral("notes\n"));
    EXPECT_EQ(w.vars.thefilename, text);
    EXPECT_EQ(w.window.caption(), docTitle(text));
    EXPECT_EQ(w.state.docfile, picture); // docfile is not the Open command's
}

TEST_F(OpenCommand, PictureWhileATextIsShownKeepsTitleAndFileName)
{
    const QString text = docs.write(QStringLiteral("notes.txt"), "notes\n");
    const QString picture = docs.write(QStringLiteral("red.gif.bmp"), test::tinyBmp());
    v.start(text);
    w.CmdBtn[4].setVisible(true);

    open(picture);

    ASSERT_TRUE(w.Image1.picture());
    EXPECT_EQ(w.Image1.picture()->path(), picture);
    EXPECT_EQ(w.window.caption(), docTitle(text));
    EXPECT_EQ(w.vars.thefilename, text);
    EXPECT_EQ(w.state.docfile, text);
    EXPECT_TRUE(w.CmdBtn[4].visible()); // link buttons are left alone
    // Open stays offered; Save, Save As and Print go, and the Edit menu.
    EXPECT_EQ(test::shownView(w), test::kOpenPictureView);
}

TEST_F(OpenCommand, PictureThatDoesNotDecodeKeepsThePreviousPicture)
{
    const QString good = docs.write(QStringLiteral("red.bmp"), test::tinyBmp());
    v.start(good);
    open(docs.write(QStringLiteral("broken.jpg"), "junk"));
    ASSERT_TRUE(w.Image1.picture());
    EXPECT_EQ(w.Image1.picture()->path(), good);
}

TEST_F(OpenCommand, CursorFileIsAText)
{
    const QString cursor = docs.write(QStringLiteral("icon.cur"), "not really a cursor\n");
    v.start(QString());
    open(cursor);
    EXPECT_FALSE(w.Frame1.visible());
    EXPECT_TRUE(w.tb.visible());
    EXPECT_EQ(w.tb.text(), QStringLiteral("not really a cursor\n"));
    EXPECT_EQ(w.window.caption(), docTitle(cursor));
}

TEST_F(OpenCommand, PathIsTakenAsItStands)
{
    v.start(QString());
    const QString quoted = QLatin1Char('"') + docs.path(QStringLiteral("a.txt")) + QStringLiteral("\" ");
    open(quoted);
    EXPECT_EQ(w.vars.thefilename, quoted);
    EXPECT_EQ(w.window.caption(), docTitle(quoted));
}

TEST_F(OpenCommand, TextThatCannotBeReadKeepsTheOldTextUnderTheNewName)
{
    v.start(docs.write(QStringLiteral("old.txt"), "old\n"));
    const QString missing = docs.path(QStringLiteral("missing.txt"));
    open(missing);
    EXPECT_EQ(w.tb.text(), QStringLiteral("old\n"));
    EXPECT_EQ(w.vars.thefilename, missing);
    EXPECT_EQ(w.window.caption(), docTitle(missing));
}

TEST_F(OpenCommand, LeavesPageAndPlacementStateAlone)
{
    v.start(QString());
    w.Label1.setHeight(1234);
    w.Label1.setTop(-480);
    w.state.linecount = 12;
    w.state.linkcount = 4;
    w.tb.setFontName(QStringLiteral("Terminal"));
    w.vars.AppPath = QStringLiteral("/elsewhere/");

    open(docs.write(QStringLiteral("a.txt"), "a"));

    EXPECT_EQ(w.Label1.height(), 1234.0f);
    EXPECT_EQ(w.Label1.top(), -480.0f);
    EXPECT_EQ(w.state.linecount, 12);
    EXPECT_EQ(w.state.linkcount, 4);
    EXPECT_EQ(w.tb.font().name, QStringLiteral("Terminal"));
    EXPECT_EQ(w.vars.AppPath, QStringLiteral("/elsewhere/"));
}

TEST_F(OpenCommand, GuideGoesAfterTheEarlierGuidesEntries)
{
    const QByteArray guide = "@DATABASE b\n@NODE Main \"Second\"\nHi\n@ENDNODE\n";
    const QString path = docs.write(QStringLiteral("b.guide"), guide);
    const QString text = docs.write(QStringLiteral("a.txt"), "a");
    v.start(text);
    // An earlier guide's entries: Main copies the first one.
    w.List1.append(QStringLiteral("@NODE Main"));
    w.List1.append(QStringLiteral("@NODE Other"));

    open(path);

    EXPECT_EQ(w.state.docfile, path);
    EXPECT_EQ(w.state.guidefile, path);
    EXPECT_EQ(w.tb.text(), QString::fromLatin1(guide));
    EXPECT_TRUE(w.state.nodeguard);
    ASSERT_GE(w.List1.count(), 2);
    EXPECT_EQ(w.List1.entry(0), QStringLiteral("@NODE Main"));
    EXPECT_EQ(w.List1.entry(1), QStringLiteral("@NODE Other"));
    EXPECT_EQ(w.vars.thefilename, text); // not the Open command's for a guide
}

TEST_F(OpenCommand, GuideAfterATextFillsTheEmptyHistoryWithTwoCopies)
{
    const QString path = docs.write(QStringLiteral("c.guide"), "@NODE \"MAIN\" \"Top\"\nHi\n@ENDNODE\n");
    v.start(docs.write(QStringLiteral("a.txt"), "a"));

    open(path);

    EXPECT_EQ(w.List1.entries(), (QStringList{QStringLiteral("@NODE \"Main\""), QStringLiteral("@NODE \"Main\"")}));
    EXPECT_EQ(w.List1.position(), 1);
    EXPECT_EQ(w.window.caption(), docTitle(path) + QStringLiteral(" - [ Top ]"));
    // Laid out in the guide view at once, without waiting for a resize.
    EXPECT_FALSE(w.mnuEdit.visible());
    EXPECT_EQ(shownItems(w.mnuFile), QStringLiteral("0,1,2,8,9"));
    EXPECT_TRUE(w.Label1.visible());
    EXPECT_TRUE(w.Frame2.visible());
}

TEST_F(OpenCommand, GuideAfterAGuideLooksUpTheFirstGuidesReference)
{
    const QString first = docs.write(QStringLiteral("first.guide"), "@NODE \"Main\" \"One\"\nx\n@ENDNODE\n");
    const QString second = docs.write(QStringLiteral("second.guide"), "@NODE Main \"Two\"\ny\n@ENDNODE\n");
    v.start(first);
    ASSERT_EQ(w.List1.count(), 2);

    // The copy of the run's first entry, @NODE "Main", is not in the second
    // guide, which writes its header bare: the node search gives up.
    open(second);

    EXPECT_EQ(w.List1.count(), 4);
    EXPECT_EQ(w.List1.entry(2), QStringLiteral("@NODE Main"));
    EXPECT_EQ(w.List1.entry(3), QStringLiteral("@NODE \"Main\""));
    EXPECT_TRUE(w.state.guidefile.isEmpty());
    EXPECT_TRUE(w.tb.visible());
    EXPECT_EQ(v.host.messages.size(), 1);
}

// Fault guarded: a file dropped on the window took another road than Open
// (the desktop's drop must show the file exactly as Open with that path).
TEST(OpenDroppedFile, ShowsThePathExactlyAsOpenWithoutTheDialog)
{
    Scratch docs;
    const QString start = docs.write(QStringLiteral("start.txt"), "start\n");
    const QString paths[] = {
        docs.write(QStringLiteral("notes.txt"), "notes\n"),
        docs.write(QStringLiteral("red.bmp"), test::tinyBmp()),
        docs.write(QStringLiteral("b.guide"), "@NODE Main \"Two\"\ny\n@ENDNODE\n"),
        docs.path(QStringLiteral("icon.cur")),
        QString(), // nothing to open: nothing changes
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        test::DialogViewer opened;
        opened.start(start);
        opened.dialog.answers.push_back(path);
        opened.w->fileMenuClick(FileItem::Open);
        test::DialogViewer dropped;
        dropped.start(start);
        dropped.w->fileDropped(path);

        const MainWindow &a = *opened.w;
        const MainWindow &b = *dropped.w;
        EXPECT_TRUE(dropped.dialog.openFilters.isEmpty());
        EXPECT_EQ(b.window.caption(), a.window.caption());
        EXPECT_EQ(b.vars.thefilename, a.vars.thefilename);
        EXPECT_EQ(b.state.docfile, a.state.docfile);
        EXPECT_EQ(b.state.guidefile, a.state.guidefile);
        EXPECT_EQ(b.List1.entries(), a.List1.entries());
        EXPECT_EQ(b.tb.text(), a.tb.text());
        EXPECT_EQ(b.Image1.picture() != nullptr, a.Image1.picture() != nullptr);
        EXPECT_EQ(b.Label1.caption(), a.Label1.caption());
        EXPECT_EQ(test::shownView(b), test::shownView(a));
    }
}

// Fault guarded: a text over 1 GiB was refused ("The file is too large to
// open: "), though the text box reads a file's bytes where they lie. It
// opens wherever it is opened, as the desktop opens it: the first part
// indexed at once.
TEST(LargeText, OpensWhereverItIsOpened)
{
    const QString large = QStringLiteral("/docs/large.txt");
    const QString before = QStringLiteral("/docs/before.txt");
    const qint64 size = (qint64(1) << 30) + 1;
    const struct {
        const char *name;
        std::function<void(test::StoreViewer &)> open;
    } cases[] = {
        {"startup", [&](test::StoreViewer &v) { v.start(large); }},
        {"open",
         [&](test::StoreViewer &v) {
             v.start(before);
             v.host.dialogAnswers.push_back(large);
             v.w->fileMenuClick(FileItem::Open);
         }},
        {"drop",
         [&](test::StoreViewer &v) {
             v.start(before);
             v.w->fileDropped(large);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreViewer v;
        v.store.setBytes(large, std::make_shared<test::SparseBytes>("large text\n", size));
        v.store.addFile(before, "before\n");
        v.w->tb.setIndexInBackground(true);
        c.open(v);
        EXPECT_TRUE(v.host.messages.isEmpty()) << v.host.messages.join(u'|').toStdString();
        EXPECT_FALSE(v.w->tb.lastLoadFailed());
        EXPECT_EQ(v.w->tb.totalBytes(), size);
        EXPECT_EQ(v.w->tb.textMid(0, 11), QStringLiteral("large text\n"));
        EXPECT_EQ(v.w->vars.thefilename, large);
        EXPECT_EQ(v.w->window.caption(), docTitle(large));
    }
}

// Fault guarded: a guide over 1 GiB came up as an empty page with no word of
// why. Its nodes are read from its text decoded whole, so it is still
// refused, before any of it is read, and said to be too large.
TEST(TooLargeGuide, IsRefusedWithAMessage)
{
    Scratch docs;
    const QString largeGuide = docs.write(QStringLiteral("large.guide"), "@node main\n");
    ASSERT_TRUE(QFile::resize(largeGuide, qint64(1) << 30 | 1)); // sparse: no disk used
    const QString before = docs.write(QStringLiteral("before.txt"), "before\n");
    Scratch appDir;
    test::Viewer v(appDir.folder());
    v.start(before);
    v.w->fileDropped(largeGuide);
    ASSERT_FALSE(v.host.messages.isEmpty());
    EXPECT_EQ(v.host.messages.first(), QStringLiteral("The file is too large to open: ") + largeGuide);
    EXPECT_TRUE(v.w->tb.lastLoadFailed());
}

} // namespace
