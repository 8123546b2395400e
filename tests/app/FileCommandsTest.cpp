// The File menu: New text file, Save, Save As, Print, Quit.
#include "AppTestSupport.h"
#include "app/FileCommands.h"
#include "page/History.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace glimmet;
using glimmet::test::Scratch;
using glimmet::test::docTitle;
using glimmet::test::kUntitled;
using glimmet::test::shownItems;

namespace {

class FileCommands : public test::DocumentTest {};

// --- New text file ---

TEST_F(FileCommands, NewTextFileOnAPictureBringsBackTheTextView)
{
    v.start(docs.write(QStringLiteral("red.bmp"), test::tinyBmp()));
    ASSERT_TRUE(w.Image1.picture());

    w.fileMenuClick(FileItem::NewTextFile);

    EXPECT_FALSE(w.Image1.picture());
    EXPECT_EQ(test::shownView(w), test::kTextView); // Fit image to window goes
    EXPECT_TRUE(w.tb.text().isEmpty());
    EXPECT_TRUE(w.vars.thefilename.isEmpty());
    EXPECT_EQ(w.window.caption(), kUntitled);
}

TEST_F(FileCommands, NewTextFileLeavesTheGuideStateAlone)
{
    v.start(QString());
    w.state.guidefile = QStringLiteral("/g/a.guide");
    w.state.guidedir = QStringLiteral("/g/");
    w.state.docfile = QStringLiteral("/g/a.guide");
    w.state.nodename = QStringLiteral("Contents");
    w.List1.append(QStringLiteral("@NODE Main"));
    w.List1.setPosition(0);
    w.mnuOptions.setItemsVisible(OptionsItem::Separator3, OptionsItem::Separator4, false);
    w.Label2.setVisible(true);
    w.Label1.setVisible(true);
    w.sb.setVisible(true);
    w.Frame2.setVisible(true);
    w.CmdBtn[0].setVisible(true);
    w.CmdBtn[159].setVisible(true);

    w.fileMenuClick(FileItem::NewTextFile);

    EXPECT_EQ(w.state.guidefile, QStringLiteral("/g/a.guide"));
    EXPECT_EQ(w.state.guidedir, QStringLiteral("/g/"));
    EXPECT_EQ(w.state.docfile, QStringLiteral("/g/a.guide"));
    EXPECT_EQ(w.state.nodename, QStringLiteral("Contents"));
    EXPECT_EQ(w.List1.count(), 1);
    EXPECT_EQ(w.List1.position(), 0);
    EXPECT_EQ(shownItems(w.mnuOptions), QStringLiteral("0,1,2,4,5,6,7,8,9,14,15,16"));
    EXPECT_TRUE(w.Label2.visible());
    EXPECT_FALSE(w.Label1.visible());
    EXPECT_FALSE(w.sb.visible());
    EXPECT_FALSE(w.Frame2.visible());
    EXPECT_FALSE(w.CmdBtn[0].visible());
    EXPECT_FALSE(w.CmdBtn[159].visible());
}

// Fault guarded: a new document saved in the form of the file loaded before
// it (Windows-1252, CR LF) instead of a new document's UTF-8 with LF.
TEST_F(FileCommands, NewTextFileSavesAsANewDocument)
{
    v.start(docs.write(QStringLiteral("old.txt"), "caf\xE9\r\n"));
    w.fileMenuClick(FileItem::NewTextFile);
    w.tb.setText(QStringLiteral("caf\u00E9\nx\n"));
    const QString target = docs.path(QStringLiteral("new.txt"));

    fileCommand(FileItem::Save, target);

    EXPECT_EQ(Scratch::read(target), QByteArray("caf\xC3\xA9\nx\n"));
}

// --- Save and Save As ---

TEST_F(FileCommands, SaveOfAnUntitledDocumentAsksOnceThenWritesToTheSamePath)
{
    v.start(QString());
    w.tb.setText(QStringLiteral("first\n"));
    const QString target = docs.path(QStringLiteral("out.txt"));

    fileCommand(FileItem::Save, target);
    EXPECT_EQ(Scratch::read(target), QByteArray("first\n"));
    EXPECT_EQ(w.vars.thefilename, target);
    EXPECT_EQ(w.window.caption(), docTitle(target));

    w.tb.setText(QStringLiteral("second\n"));
    fileCommand(FileItem::Save, docs.path(QStringLiteral("never.txt")));
    EXPECT_EQ(Scratch::read(target), QByteArray("second\n"));
    EXPECT_EQ(v.host.dialogAnswers.size(), 1u); // no dialog the second time
    EXPECT_TRUE(v.host.messages.isEmpty());
}

TEST_F(FileCommands, CancelledSaveDialogChangesNothing)
{
    v.start(QString());
    w.tb.setText(QStringLiteral("text"));
    for (FileItem item : {FileItem::Save, FileItem::SaveAs}) {
        fileCommand(item, QString());
        EXPECT_TRUE(w.vars.thefilename.isEmpty());
        EXPECT_EQ(w.window.caption(), kUntitled);
    }
    EXPECT_TRUE(QDir(docs.folder()).isEmpty());
}

TEST_F(FileCommands, SaveWritesACommandLineDocumentBackUnchanged)
{
    const QByteArray bytes = "\xEF\xBB\xBFline one\r\nline \xC3\xA9\r\n";
    const QString path = docs.write(QStringLiteral("doc.txt"), bytes);
    v.start(path);
    const QString title = w.window.caption();

    w.fileMenuClick(FileItem::Save);

    EXPECT_EQ(Scratch::read(path), bytes);
    EXPECT_EQ(w.window.caption(), title);
    EXPECT_EQ(w.vars.thefilename, path);
}

TEST_F(FileCommands, SaveAsReplacesAFileAndKeepsDocfile)
{
    const QString path = docs.write(QStringLiteral("doc.txt"), "mine\n");
    const QString other = docs.write(QStringLiteral("other.txt"), "old contents that are longer\n");
    v.start(path);

    fileCommand(FileItem::SaveAs, other);

    EXPECT_EQ(Scratch::read(other), QByteArray("mine\n"));
    EXPECT_EQ(w.vars.thefilename, other);
    EXPECT_EQ(w.window.caption(), docTitle(other));
    EXPECT_EQ(w.state.docfile, path);
}

// Fault guarded: a failed save said nothing, so it looked like success.
TEST_F(FileCommands, FailedSaveAsIsReportedAndStillTakesThePath)
{
    v.start(QString());
    w.tb.typeText(QStringLiteral("text"));
    const QString target = docs.path(QStringLiteral("no/such/folder/out.txt"));

    fileCommand(FileItem::SaveAs, target);

    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(w.vars.thefilename, target);
    EXPECT_EQ(w.window.caption(), docTitle(target));
    EXPECT_EQ(v.host.messages, QStringList{QStringLiteral("The file could not be saved: ") + target});
    EXPECT_TRUE(w.tb.hasUserChange());
}

// Fault guarded: Save after a failed load wrote the text box's other text over
// whatever stood at the path named on the command line (a folder's place, a
// FIFO, a link), destroying a file the user never saw. Save asks instead.
TEST_F(FileCommands, SaveAfterAFailedLoadAsksInsteadOfReplacingWhatIsThere)
{
    const QString folder = docs.path(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = docs.path(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = docs.path(QStringLiteral("dangling.txt"));
    ASSERT_TRUE(QFile::link(docs.path(QStringLiteral("nowhere")), link));

    for (const QString &path : {folder, fifo, link}) {
        SCOPED_TRACE(path.toStdString());
        test::Viewer viewer(appDir.folder());
        viewer.start(path);
        MainWindow &win = *viewer.w;
        ASSERT_TRUE(win.tb.lastLoadFailed());
        win.tb.setText(QStringLiteral("typed"));

        // A cancelled dialog: nothing is written anywhere.
        win.fileMenuClick(FileItem::Save);
        EXPECT_EQ(win.vars.thefilename, path);
        EXPECT_FALSE(QFileInfo(path).isFile());
        EXPECT_EQ(QFileInfo(path).isSymLink(), path == link);

        // A chosen path: written there, and from then on Save writes to it.
        const QString chosen = docs.path(QFileInfo(path).fileName() + QStringLiteral(".saved"));
        viewer.host.dialogAnswers.push_back(chosen);
        win.fileMenuClick(FileItem::Save);
        EXPECT_EQ(Scratch::read(chosen), QByteArray("typed"));
        EXPECT_EQ(win.vars.thefilename, chosen);
        win.tb.setText(QStringLiteral("again"));
        win.fileMenuClick(FileItem::Save);
        EXPECT_EQ(Scratch::read(chosen), QByteArray("again"));
    }
}

TEST_F(FileCommands, SaveAfterAFailedLoadWritesWhereNothingIsThere)
{
    const QString path = docs.path(QStringLiteral("new.txt"));
    v.start(path);
    w.tb.setText(QStringLiteral("fresh"));

    fileCommand(FileItem::Save, docs.path(QStringLiteral("never.txt")));

    EXPECT_EQ(Scratch::read(path), QByteArray("fresh"));
    EXPECT_EQ(v.host.dialogAnswers.size(), 1u);
}

// Fault guarded: after a failed load, the first Save created the file where
// nothing stood, but the guard stayed: every later Save asked for a path
// instead of writing to the file it had just written.
TEST_F(FileCommands, SaveKeepsWritingToTheFileItCreatedAfterAFailedLoad)
{
    const QString path = docs.path(QStringLiteral("created.txt"));
    v.start(path);
    ASSERT_TRUE(w.tb.lastLoadFailed());
    w.tb.setText(QStringLiteral("first"));
    w.fileMenuClick(FileItem::Save);
    ASSERT_EQ(Scratch::read(path), QByteArray("first"));

    w.tb.setText(QStringLiteral("second"));
    fileCommand(FileItem::Save, docs.path(QStringLiteral("never.txt")));

    EXPECT_EQ(Scratch::read(path), QByteArray("second"));
    EXPECT_EQ(v.host.dialogAnswers.size(), 1u); // no dialog
    EXPECT_FALSE(QFileInfo::exists(docs.path(QStringLiteral("never.txt"))));
    EXPECT_EQ(w.vars.thefilename, path);
    EXPECT_EQ(w.window.caption(), docTitle(path));
}

// --- Print ---

TEST_F(FileCommands, PrintPrintsTheWholeTextAndClearsTheSelection)
{
    test::DialogViewer dv;
    const QString path = docs.write(QStringLiteral("doc.txt"), "alpha beta\ngamma\n");
    dv.start(path);
    dv.w->tb.setSelStart(6);
    dv.w->tb.setSelLength(4);

    dv.w->fileMenuClick(FileItem::Print);

    EXPECT_EQ(dv.dialog.printed, QStringList{QStringLiteral("alpha beta\ngamma\n")});
    EXPECT_EQ(dv.dialog.printerFlags, QList<int>{264});
    EXPECT_EQ(dv.w->tb.selStart(), 0);
    EXPECT_EQ(dv.w->tb.selLength(), 0);
}

TEST_F(FileCommands, CancelledPrinterDialogPrintsNothingButClearsTheSelection)
{
    test::DialogViewer dv;
    dv.dialog.cancelPrinter = true;
    dv.start(docs.write(QStringLiteral("doc.txt"), "alpha beta\n"));
    dv.w->tb.setSelStart(3);
    dv.w->tb.setSelLength(2);

    dv.w->fileMenuClick(FileItem::Print);

    EXPECT_TRUE(dv.dialog.printed.isEmpty());
    EXPECT_EQ(dv.w->tb.selStart(), 0);
    EXPECT_EQ(dv.w->tb.selLength(), 0);
}

TEST_F(FileCommands, SaveDialogShowsItsFilter)
{
    test::DialogViewer dv;
    dv.start(QString());
    dv.w->fileMenuClick(FileItem::SaveAs);
    EXPECT_EQ(dv.dialog.saveFilters, QStringList{QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt")});
}

// --- Items without a command, Quit, shortcuts ---

TEST_F(FileCommands, SeparatorsAndPrintSetupDoNothing)
{
    const QString path = docs.write(QStringLiteral("doc.txt"), "text\n");
    v.start(path);
    w.tb.setSelStart(1);
    w.tb.setSelLength(2);
    v.host.dialogAnswers.push_back(docs.path(QStringLiteral("x.txt")));
    for (FileItem item : {FileItem::Separator1, FileItem::Separator2, FileItem::PrintSetup, FileItem::Separator3}) {
        w.fileMenuClick(item);
        EXPECT_EQ(w.window.caption(), docTitle(path));
        EXPECT_EQ(w.tb.selStart(), 1);
        EXPECT_EQ(w.tb.selLength(), 2);
    }
    EXPECT_TRUE(v.host.printed.isEmpty());
    EXPECT_EQ(v.host.dialogAnswers.size(), 1u);
    EXPECT_FALSE(w.ended());
}

TEST_F(FileCommands, QuitEndsAtOnceAndNothingRunsAfterwards)
{
    v.start(QString());
    w.tb.setText(QStringLiteral("unsaved"));
    w.fileMenuClick(FileItem::Quit);
    EXPECT_TRUE(w.ended());
    EXPECT_TRUE(v.host.ended);

    w.fileMenuClick(FileItem::NewTextFile);
    EXPECT_EQ(w.tb.text(), QStringLiteral("unsaved"));
}

TEST_F(FileCommands, ClosingTheWindowEnds)
{
    v.start(QString());
    w.unload();
    EXPECT_TRUE(v.host.ended);
}

TEST_F(FileCommands, ShortcutsActOnlyWhileTheirItemIsShown)
{
    // Fault guarded: Ctrl+S in picture view wrote the hidden text box's
    // empty text over the picture that the command line named.
    const QByteArray picture = test::tinyBmp();
    const QString path = docs.write(QStringLiteral("red.bmp"), picture);
    v.start(path);
    EXPECT_FALSE(w.shortcut(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(Scratch::read(path), picture);

    EXPECT_TRUE(w.shortcut(QStringLiteral("Ctrl+Q")));
    EXPECT_TRUE(v.host.ended);
}

// --- A file that changed on disk under the text ---

// Fault guarded: a text went on reading a file that another program
// rewrote, showing a mix of old and new bytes (or zeros past a new end)
// without a word. Before Save, before a search and when the window becomes
// active, the text lets the file go, keeping what it still holds, and says so.
TEST(ChangedOnDisk, TheTextLetsTheFileGoAndSaysSo)
{
    const QString path = QStringLiteral("/docs/notes.txt");
    const struct {
        const char *name;
        std::function<void(MainWindow &)> act;
    } cases[] = {
        {"window activated", [](MainWindow &w) { w.windowActivated(); }},
        {"save", [](MainWindow &w) { w.fileMenuClick(FileItem::Save); }},
        {"find next", [](MainWindow &w) { w.editMenuClick(EditItem::FindNext); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreViewer v;
        v.store.addFile(path, "notes of the day\n");
        v.start(path);
        ASSERT_EQ(v.store.handedOut.size(), 1u);
        // Unchanged: nothing to say.
        v.w->windowActivated();
        ASSERT_TRUE(v.host.messages.isEmpty());

        const std::shared_ptr<test::MarkableBytes> bytes = v.store.handedOut[0].lock();
        ASSERT_TRUE(bytes);
        bytes->changed = true;
        c.act(*v.w);

        ASSERT_FALSE(v.host.messages.isEmpty());
        EXPECT_EQ(v.host.messages.first(), kChangedOnDisk + path);
        EXPECT_TRUE(v.w->tb.sourceUnchanged());
        EXPECT_EQ(v.w->tb.text(), QStringLiteral("notes of the day\n"));
        // Once let go, it is not said again.
        const qsizetype said = v.host.messages.size();
        v.w->windowActivated();
        EXPECT_EQ(v.host.messages.size(), said);
    }
}

// Fault guarded: the desktop runs events while long work on the text
// reports its progress; the window's activation then let the file go and
// replaced the text under a search still reading it. The check waits for
// the next command instead.
TEST(ChangedOnDisk, NotCheckedWhileLongWorkOnTheTextReports)
{
    const QString path = QStringLiteral("/docs/notes.txt");
    test::StoreViewer v;
    v.store.addFile(path, "notes of the day\n");
    v.start(path);
    const std::shared_ptr<test::MarkableBytes> bytes = v.store.handedOut[0].lock();
    ASSERT_TRUE(bytes);
    bytes->changed = true;
    const quint64 generation = v.w->tb.textGeneration();
    v.w->tb.onProgress = [&v](double) {
        v.w->windowActivated();
        return true;
    };
    EXPECT_TRUE(v.w->tb.reportProgress(0.5));
    EXPECT_TRUE(v.host.messages.isEmpty());
    EXPECT_EQ(v.w->tb.textGeneration(), generation);
    EXPECT_FALSE(v.w->tb.reportingProgress());

    v.w->windowActivated();
    ASSERT_EQ(v.host.messages.size(), 1);
    EXPECT_EQ(v.host.messages.first(), kChangedOnDisk + path);
}

// --- Where the file dialogs start ---

// Fault guarded: Open and Save As started in the working folder, with no
// name in Save As, whatever document was on view.
TEST(DialogStart, OpenInTheFolderOnViewSaveAsWithItsName)
{
    Scratch docs;
    const QString sub = docs.path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString text = docs.write(QStringLiteral("sub/notes.txt"), "notes\n");
    const QString picture = docs.write(QStringLiteral("sub/red.bmp"), test::tinyBmp());
    const QString guide = docs.write(QStringLiteral("sub/g.guide"), "@node main\nm\n@endnode\n");
    const QString home = QDir::homePath();
    const QString here = QDir::currentPath();
    const struct {
        const char *name;
        QString commandLine;
        QString open;   // where Open starts
        QString saveAs; // where Save As starts; empty: Save As is hidden
    } cases[] = {
        {"untitled_text", QString(), home, home},
        {"text", text, sub, text},
        {"relative_text", QStringLiteral("notes.txt"), here, here + QStringLiteral("/notes.txt")},
        {"picture", picture, sub, QString()},
        {"guide", guide, sub, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scratch appDir;
        test::Viewer v(appDir.folder());
        v.start(c.commandLine);
        v.w->fileMenuClick(FileItem::Open); // nothing queued: cancelled
        if (!c.saveAs.isEmpty())
            v.w->fileMenuClick(FileItem::SaveAs);
        QStringList expected{c.open};
        if (!c.saveAs.isEmpty())
            expected.append(c.saveAs);
        EXPECT_EQ(v.host.dialogStarts, expected);
    }
}

TEST(DialogStart, FollowsTheDocumentOnView)
{
    Scratch docs, other, appDir;
    const QString text = docs.write(QStringLiteral("a.txt"), "a\n");
    const QString picture = other.write(QStringLiteral("red.bmp"), test::tinyBmp());
    test::Viewer v(appDir.folder());
    v.start(text);
    // A picture opened over the text: the next Open starts beside it.
    v.host.dialogAnswers.push_back(picture);
    v.w->fileMenuClick(FileItem::Open);
    v.w->fileMenuClick(FileItem::Open);
    // New text file: untitled, so both start at home.
    v.w->fileMenuClick(FileItem::NewTextFile);
    v.w->fileMenuClick(FileItem::Open);
    // Save with no name runs Save As, which starts at home too.
    v.w->fileMenuClick(FileItem::Save);
    EXPECT_EQ(v.host.dialogStarts,
              QStringList({QDir::cleanPath(docs.folder()), QDir::cleanPath(other.folder()), QDir::homePath(),
                           QDir::homePath()}));
}

} // namespace
