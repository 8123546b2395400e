// Styled guide pages in the viewer: the setting and its file, switching,
// showing guides by content, the navigation buttons, the styled history,
// links and their outcomes, and the Find over the whole guide.
#include "AppTestSupport.h"
#include "FakeGuides.h"

#include "app/DocumentViews.h"
#include "app/FileCommands.h"
#include "app/StyledCommands.h"
#include "page/History.h"
#include "tools/ToolWindows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::guide::StyledKind;
using glimmet::guide::StyledLinkKind;
using glimmet::test::FakeGuides;
using glimmet::test::FakeNode;
using glimmet::test::Scratch;

namespace {

using Nav = StyledNavButton;

class StyledPagesTest : public test::ViewerTest {
protected:
    StyledPagesTest()
    {
        auto source = std::make_unique<FakeGuides>();
        guides = source.get();
        w.styled.setSource(std::move(source));
    }

    void setting(const QByteArray &text) { appDir.write(kStyledSettingFile, text); }
    QByteArray settingFile() const { return Scratch::read(appDir.path(kStyledSettingFile)); }
    void startOn(const QString &commandLine)
    {
        setting("1");
        v.start(commandLine);
    }
    void toggle() { w.optionsMenuClick(OptionsItem::StyledPages); }

    const guide::StyledPage &page() const { return *w.styled.view.page(); }
    QString shown() const { return w.styled.onView() ? page().file + QLatin1Char('#') + page().node : QString(); }
    bool enabled(Nav b) const { return w.styled.navButton(b).enabled(); }
    QStringList historyEntries() const
    {
        QStringList out;
        const StyledHistory &h = w.styled.history();
        for (int i = 0; i < h.count(); ++i)
            out << h.entry(i).node;
        return out;
    }

    // Three nodes in file order: Main links into `other.guide`, Two has an
    // index, Three is the last.
    QString threeNodes()
    {
        other = guides->add(docs, QStringLiteral("other.guide"),
                            {FakeNode{QStringLiteral("Start"), {QStringLiteral("elsewhere")}, {}, {}},
                             FakeNode{QStringLiteral("Far"), {QStringLiteral("far away")}, {}, {}}});
        FakeNode one{QStringLiteral("Main"), {QStringLiteral("first page"), QStringLiteral("needle here")}, {}, {}};
        FakeNode two{QStringLiteral("Two"), {QStringLiteral("second page with a needle")}, {}, {}};
        FakeNode three{QStringLiteral("Three"), {QStringLiteral("last page")}, {}, {}};
        const QString path = docs.path(QStringLiteral("three.guide"));
        one.links = {test::linkTo(other, QStringLiteral("Far"))};
        one.nav.next = test::nodeTarget(path, QStringLiteral("Two"));
        two.nav.prev = test::nodeTarget(path, QStringLiteral("Main"));
        two.nav.next = test::nodeTarget(path, QStringLiteral("Three"));
        two.nav.index = test::nodeTarget(path, QStringLiteral("Three"));
        three.nav.prev = test::nodeTarget(path, QStringLiteral("Two"));
        return guides->add(docs, QStringLiteral("three.guide"), {one, two, three});
    }

    FakeGuides *guides = nullptr;
    QString other;
};

// Fault guarded: a setting file read loosely turns styled pages on for a
// file that does not say "1", or a missing file counts as on.
TEST_F(StyledPagesTest, OnlyAFileOfExactlyOneTurnsTheSettingOnAtStartup)
{
    const struct {
        const char *content; // nullptr: no file
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"1\n", false}, {"11", false},
                 {" 1", false}, {"yes", false}, {nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        Scratch app;
        if (c.content)
            app.write(kStyledSettingFile, c.content);
        test::Viewer viewer(app.folder());
        viewer.start(QString());
        EXPECT_EQ(viewer.w->styled.on(), c.on);
        EXPECT_EQ(viewer.w->mnuOptions.item(OptionsItem::StyledPages).checked(), c.on);
    }
}

TEST_F(StyledPagesTest, ChoosingTheItemFlipsItAndWritesTheFileEachTime)
{
    v.start(QString());
    const MenuItem &item = w.mnuOptions.item(OptionsItem::StyledPages);
    EXPECT_FALSE(item.checked());
    toggle();
    EXPECT_TRUE(item.checked());
    EXPECT_EQ(settingFile(), QByteArray("1"));
    toggle();
    EXPECT_FALSE(item.checked());
    EXPECT_EQ(settingFile(), QByteArray("0"));
    EXPECT_TRUE(v.host.messages.isEmpty());

    // The next start reads what was written last.
    toggle();
    test::Viewer next(appDir.folder());
    next.start(QString());
    EXPECT_TRUE(next.w->styled.on());
}

// Fault guarded: a setting that cannot be written fails without a word,
// and the user believes it kept.
TEST_F(StyledPagesTest, AFailedWriteShowsTheFailedSaveMessage)
{
    const QString blocked = docs.write(QStringLiteral("blocked"), "a file where the folder should be");
    test::Viewer viewer(blocked + QStringLiteral("/app"));
    viewer.start(QString());
    viewer.w->optionsMenuClick(OptionsItem::StyledPages);
    EXPECT_EQ(viewer.host.messages,
              QStringList{kSaveFailed + blocked + QStringLiteral("/app/") + kStyledSettingFile});
    EXPECT_TRUE(viewer.w->styled.on()); // the setting holds for this run
}

TEST_F(StyledPagesTest, TheItemIsShownAndEnabledInEveryView)
{
    const QString guide = threeNodes();
    const QString text = docs.write(QStringLiteral("notes.txt"), "notes\n");
    const QString picture = docs.write(QStringLiteral("red.bmp"), test::tinyBmp());
    for (const QString &start : {QString(), guide, text, picture}) {
        SCOPED_TRACE(start.toStdString());
        test::Viewer viewer(appDir.folder());
        viewer.start(start);
        const MenuItem &item = viewer.w->mnuOptions.item(OptionsItem::StyledPages);
        EXPECT_TRUE(item.visible());
        EXPECT_TRUE(item.enabled());
    }
}

TEST_F(StyledPagesTest, AGuideStartedWithTheSettingOnShowsItsMainNodeStyled)
{
    const QString guide = threeNodes();
    startOn(guide);
    ASSERT_TRUE(w.styled.onView());
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    EXPECT_EQ(w.window.caption(), test::docTitle(guide) + QStringLiteral(" - [ Main title ]"));
    EXPECT_TRUE(w.mnuEdit.visible());
    for (const Button &b : w.styled.nav)
        EXPECT_TRUE(b.visible());
}

// Fault guarded: a guide with another name (one in five real guides) opens
// as raw text although its content says it is a guide.
TEST_F(StyledPagesTest, AGuideIsToldByItsContentWhateverItsName)
{
    const QString manual = guides->add(docs, QStringLiteral("Manual"), {FakeNode{QStringLiteral("Main"), {}, {}, {}}});
    startOn(manual);
    EXPECT_EQ(shown(), manual + QStringLiteral("#Main"));
    // The plain side holds it as the text view it makes of it.
    EXPECT_TRUE(w.tb.visible());
    EXPECT_TRUE(w.tb.text().startsWith(QStringLiteral("@database")));
    EXPECT_FALSE(w.Label1.visible());

    // Opened and dropped the same way.
    const QString text = docs.write(QStringLiteral("notes.txt"), "notes\n");
    w.fileDropped(text);
    EXPECT_FALSE(w.styled.onView());
    v.host.dialogAnswers.push_back(manual);
    w.fileMenuClick(FileItem::Open);
    EXPECT_EQ(shown(), manual + QStringLiteral("#Main"));
}

TEST_F(StyledPagesTest, TextsPicturesAndNewTextFileEndTheStyledPage)
{
    const QString guide = threeNodes();
    const QString text = docs.write(QStringLiteral("notes.txt"), "notes\n");
    const QString picture = docs.write(QStringLiteral("red.bmp"), test::tinyBmp());
    startOn(QString());
    const struct {
        const char *name;
        std::function<void()> leave;
        bool editMenu; // as the plain view it enters has it
    } cases[] = {
        {"text", [&] { w.fileDropped(text); }, true},
        {"picture", [&] { w.fileDropped(picture); }, false},
        {"new text file", [&] { w.fileMenuClick(FileItem::NewTextFile); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.fileDropped(guide);
        ASSERT_TRUE(w.styled.onView());
        c.leave();
        EXPECT_FALSE(w.styled.onView());
        EXPECT_EQ(w.mnuEdit.visible(), c.editMenu);
        for (const Button &b : w.styled.nav)
            EXPECT_FALSE(b.visible());
    }
}

// Fault guarded: the styled page changes the plain page's fields, so that
// switching back (or a script) sees another plain state than without it.
TEST_F(StyledPagesTest, ThePlainSideKeepsItsStateUnderTheStyledPage)
{
    const QString guide = threeNodes();
    test::Viewer plain(appDir.folder());
    plain.start(guide);
    startOn(guide);
    ASSERT_TRUE(w.styled.onView());
    EXPECT_EQ(w.state.docfile, plain.w->state.docfile);
    EXPECT_EQ(w.state.nodename, plain.w->state.nodename);
    EXPECT_EQ(w.List1.entries(), plain.w->List1.entries());
    EXPECT_EQ(w.Label1.caption(), plain.w->Label1.caption());
    EXPECT_EQ(w.Label1.visible(), plain.w->Label1.visible());
    EXPECT_EQ(w.tb.visible(), plain.w->tb.visible());
    EXPECT_EQ(w.sb.visible(), plain.w->sb.visible());

    // The plain page's own buttons act on it unseen; the styled page stays.
    w.mainClick();
    plain.w->mainClick();
    EXPECT_EQ(w.List1.entries(), plain.w->List1.entries());
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    w.resize();
    EXPECT_TRUE(w.mnuEdit.visible()); // the guide view hides it; the styled page shows it

    // Switched off, the window shows the plain page as it was.
    toggle();
    EXPECT_FALSE(w.styled.onView());
    EXPECT_EQ(w.window.caption(), plain.w->window.caption());
    EXPECT_EQ(w.mnuEdit.visible(), plain.w->mnuEdit.visible());
}

TEST_F(StyledPagesTest, SwitchingShowsTheSameNodeInTheOtherForm)
{
    const QString guide = threeNodes();
    v.start(guide);
    w.List1.append(QStringLiteral("@NODE Two"));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
    ASSERT_TRUE(w.Label1.visible());

    toggle();
    EXPECT_EQ(shown(), guide + QStringLiteral("#Two"));
    w.styledNavClick(Nav::Next);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Three"));

    const int entries = w.List1.count();
    toggle();
    EXPECT_FALSE(w.styled.onView());
    EXPECT_EQ(w.List1.count(), entries + 1);
    EXPECT_EQ(w.List1.current(), QStringLiteral("@NODE Three"));
    EXPECT_EQ(w.state.nodename, QStringLiteral("Three title"));
}

// Fault guarded: switching off on another guide's node sends the plain page
// to a node its guide does not have.
TEST_F(StyledPagesTest, SwitchingOffOnAnotherGuidesNodeLeavesThePlainPageAsItWas)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.styledLinkClick(0);
    ASSERT_EQ(shown(), other + QStringLiteral("#Far"));
    const QStringList plainEntries = w.List1.entries();
    const QString caption = w.Label1.caption();
    toggle();
    EXPECT_EQ(w.List1.entries(), plainEntries);
    EXPECT_EQ(w.Label1.caption(), caption);
}

TEST_F(StyledPagesTest, ButtonsWithoutATargetAreDisabledAndDoNothing)
{
    const QString guide = threeNodes();
    startOn(guide);
    // Main: no index or help, no node before it, no history either way.
    for (Nav b : {Nav::Index, Nav::Help, Nav::Prev, Nav::Retrace, Nav::Forward, Nav::Contents}) {
        EXPECT_FALSE(enabled(b)) << int(b);
        w.styledNavClick(b);
        EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    }
    EXPECT_TRUE(enabled(Nav::Next));
    EXPECT_TRUE(enabled(Nav::Main));

    w.styledNavClick(Nav::Next);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Two"));
    EXPECT_TRUE(enabled(Nav::Prev));
    EXPECT_TRUE(enabled(Nav::Index));
    EXPECT_TRUE(enabled(Nav::Retrace));
    w.styledNavClick(Nav::Index);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Three"));
    w.styledNavClick(Nav::Main);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
}

TEST_F(StyledPagesTest, RetraceAndForwardMoveAndANewPageDropsWhatWasAhead)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.styledNavClick(Nav::Next);
    w.styledNavClick(Nav::Next);
    EXPECT_EQ(historyEntries(), (QStringList{"Main", "Two", "Three"}));
    w.styledNavClick(Nav::Retrace);
    w.styledNavClick(Nav::Retrace);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    EXPECT_EQ(w.styled.history().position(), 0);
    w.styledNavClick(Nav::Forward);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Two"));
    EXPECT_TRUE(enabled(Nav::Forward));

    w.styledNavClick(Nav::Main); // a page shown again is added too
    EXPECT_EQ(historyEntries(), (QStringList{"Main", "Two", "Main"}));
    EXPECT_FALSE(enabled(Nav::Forward));
}

// Fault guarded: Retrace to a page whose file has gone moves the position
// while the old page stays on view, so the history no longer says where the
// user is.
TEST_F(StyledPagesTest, RetraceMovesOnlyWhenTheEntryCanBeShown)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.styledLinkClick(0);
    w.styledNavClick(Nav::Next); // Far has no next: nothing
    guides->remove(other);
    w.styledNavClick(Nav::Main); // also gone: nothing
    EXPECT_EQ(shown(), other + QStringLiteral("#Far"));
    guides->remove(guide);
    w.styledNavClick(Nav::Retrace);
    EXPECT_EQ(shown(), other + QStringLiteral("#Far"));
    EXPECT_EQ(w.styled.history().position(), 1);
}

TEST(StyledHistory, KeepsTheNewestThousandEntries)
{
    StyledHistory h;
    for (int i = 0; i < StyledHistory::kMaxEntries + 5; ++i)
        h.add(StyledEntry{QStringLiteral("f"), QString::number(i), 0});
    EXPECT_EQ(h.count(), StyledHistory::kMaxEntries);
    EXPECT_EQ(h.entry(0).node, QStringLiteral("5"));
    EXPECT_EQ(h.position(), StyledHistory::kMaxEntries - 1);

    // Adding behind the newest drops what was ahead, even at the cap.
    h.setPosition(10);
    h.add(StyledEntry{QStringLiteral("f"), QStringLiteral("new"), 0});
    EXPECT_EQ(h.count(), 12);
    EXPECT_EQ(h.entry(11).node, QStringLiteral("new"));
    EXPECT_FALSE(h.hasAfter());
    EXPECT_TRUE(h.hasBefore());
}

TEST_F(StyledPagesTest, LinksShowNodesOfOtherGuidesAndFilesWhole)
{
    const QString text = docs.write(QStringLiteral("ReadMe"), "line one\nline two");
    const QString picture = docs.write(QStringLiteral("photo.bin"), test::tinyBmp());
    const QString other = guides->add(docs, QStringLiteral("b.guide"), {FakeNode{QStringLiteral("Main"), {}, {}, {}},
                                                                       FakeNode{QStringLiteral("Deep"), {}, {}, {}}});
    guide::StyledLink lined = test::linkTo(other, QStringLiteral("Deep"));
    lined.line = 7;
    const QString guide = guides->add(
        docs, QStringLiteral("a.guide"),
        {FakeNode{QStringLiteral("Main"), {QStringLiteral("links")},
                  {lined, test::linkTo(text, QString()), test::linkTo(picture, QString())}, {}}});
    startOn(guide);

    w.styledLinkClick(0);
    EXPECT_EQ(shown(), other + QStringLiteral("#Deep"));
    EXPECT_EQ(page().line, 7);
    EXPECT_EQ(w.styled.history().entry(1).line, 7);

    w.styledNavClick(Nav::Retrace);
    w.styledLinkClick(1);
    ASSERT_TRUE(w.styled.onView());
    EXPECT_EQ(page().kind, StyledKind::Text);
    EXPECT_EQ(page().shownText(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(w.styled.history().entry(1).node, QString());

    // A picture is told by its content, not its name.
    w.styledNavClick(Nav::Retrace);
    w.styledLinkClick(2);
    EXPECT_EQ(page().kind, StyledKind::Picture);
    ASSERT_TRUE(w.styled.view.picture());
    EXPECT_EQ(w.styled.view.picture()->path(), picture);
    for (const Button &b : w.styled.nav) {
        if (&b != &w.styled.navButton(Nav::Retrace)) {
            EXPECT_FALSE(b.enabled()) << b.caption().toStdString();
        }
    }

    // Retrace comes back from a whole file too.
    w.styledNavClick(Nav::Retrace);
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    EXPECT_TRUE(v.host.messages.isEmpty());
}

TEST_F(StyledPagesTest, LinksThatGoNowhereSayWhyAndCommandsNeverRun)
{
    const QString gone = docs.path(QStringLiteral("gone.txt"));
    const struct {
        guide::StyledLink link;
        QStringList messages;
        int bells;
    } cases[] = {
        {test::brokenLink(QStringLiteral("Link does not exist!")), {QStringLiteral("Link does not exist!")}, 0},
        {test::brokenLink(QStringLiteral("File does not exist: ") + gone),
         {QStringLiteral("File does not exist: ") + gone}, 0},
        // A whole file that went between reading the page and the click.
        {test::linkTo(gone, QString()), {QStringLiteral("File does not exist: ") + gone}, 0},
        {test::commandLink(StyledLinkKind::System, QStringLiteral("rm -rf ram:")),
         {kNeverRunsCommands + QStringLiteral("rm -rf ram:")}, 0},
        {test::commandLink(StyledLinkKind::Rx, QStringLiteral("script.rexx")),
         {kNeverRunsCommands + QStringLiteral("script.rexx")}, 0},
        {test::commandLink(StyledLinkKind::Rxs, QStringLiteral("say hi")),
         {kNeverRunsCommands + QStringLiteral("say hi")}, 0},
        {test::commandLink(StyledLinkKind::Beep, QString()), {}, 1},
        {test::commandLink(StyledLinkKind::Close, QString()), {}, 0},
        {test::commandLink(StyledLinkKind::Quit, QString()), {}, 0},
        {test::commandLink(StyledLinkKind::Unknown, QString()), {}, 0},
    };
    std::vector<guide::StyledLink> links;
    for (const auto &c : cases)
        links.push_back(c.link);
    const QString guide =
        guides->add(docs, QStringLiteral("a.guide"), {FakeNode{QStringLiteral("Main"), {}, links, {}}});
    startOn(guide);
    for (size_t k = 0; k < links.size(); ++k) {
        SCOPED_TRACE(k);
        v.host.messages.clear();
        v.host.bells = 0;
        w.styledLinkClick(int(k));
        EXPECT_EQ(v.host.messages, cases[k].messages);
        EXPECT_EQ(v.host.bells, cases[k].bells);
        EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
        EXPECT_FALSE(w.ended());
    }
    EXPECT_EQ(w.styled.history().count(), 1);
}

TEST_F(StyledPagesTest, FindGoesOnceRoundTheGuideAndSelectsTheMatch)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.styledNavClick(Nav::Next); // on Two
    w.editMenuClick(EditItem::Find);
    ASSERT_TRUE(w.findDialog.open);
    w.findDialog.searchbox.setText(QStringLiteral("NEEDLE"));
    w.findButtonClick();
    EXPECT_FALSE(w.findDialog.open);
    // Two holds one at 19: found from the top of the node on view.
    EXPECT_EQ(shown(), guide + QStringLiteral("#Two"));
    EXPECT_EQ(w.styled.view.selectionStart(), 19);
    EXPECT_EQ(w.styled.view.selectionLength(), 6);
    const int entries = w.styled.history().count();

    // F3: past Three, round to Main, whose match shows Main with it selected.
    w.shortcut(QStringLiteral("F3"));
    EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
    EXPECT_EQ(w.styled.view.selectionStart(), 11); // "first page" + line break
    EXPECT_EQ(w.styled.history().count(), entries + 1);
    // Then Two again, once round each time.
    w.shortcut(QStringLiteral("F3"));
    EXPECT_EQ(shown(), guide + QStringLiteral("#Two"));

    // The plain page's search is its own.
    EXPECT_EQ(w.vars.lastsearch, QString());
    EXPECT_EQ(w.vars.lastfound, QStringLiteral("0"));
}

// Fault guarded: an empty search or one that finds nothing moves the page
// or the selection.
TEST_F(StyledPagesTest, FindingNothingChangesNothing)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.shortcut(QStringLiteral("F3")); // before any Find: nothing at all
    EXPECT_EQ(guides->finds, 0);
    w.editMenuClick(EditItem::SelectAll);
    const int length = w.styled.view.selectionLength();
    EXPECT_EQ(length, int(page().shownText().size()));
    for (const char *text : {"", "absent"}) {
        w.editMenuClick(EditItem::Find);
        w.findDialog.searchbox.setText(QString::fromLatin1(text));
        w.findButtonClick();
        EXPECT_EQ(shown(), guide + QStringLiteral("#Main"));
        EXPECT_EQ(w.styled.view.selectionLength(), length);
        EXPECT_EQ(w.styled.history().count(), 1);
    }
}

TEST_F(StyledPagesTest, CopyAsTextCopiesTheSelectedShownText)
{
    const QString guide = threeNodes();
    startOn(guide);
    w.styled.view.setSelection(6, 9);
    w.shortcut(QStringLiteral("Ctrl+C"));
    EXPECT_EQ(v.host.clipboardText, QStringLiteral("page\nneed"));
    // A selection past the end is kept within the text.
    w.styled.view.setSelection(15, 100);
    EXPECT_EQ(w.styled.view.selectionLength(), 7);
}

// The guides' own source (the guide library over the viewer's files), not
// the fake one.
using StyledLibraryTest = test::ViewerTest;

// Fault guarded: a link to a file too large to show whole said "File does
// not exist: " with its path, as if the file were not there; documents that
// large say they are too large to open.
TEST_F(StyledLibraryTest, AFileTooLargeToShowWholeSaysSo)
{
    const QString big = docs.write(QStringLiteral("big.txt"), "small at first\n");
    const QString guide = docs.write(QStringLiteral("a.guide"), "@database a\n"
                                                                 "@node Main \"Main\"\n"
                                                                 "@{\"big\" link \"big.txt/main\"}\n"
                                                                 "@endnode\n");
    appDir.write(kStyledSettingFile, "1");
    v.start(guide);
    ASSERT_TRUE(w.styled.onView());
    ASSERT_EQ(w.styled.view.page()->links.size(), 1u);
    // It grows past the limit after the page was read (a sparse file: no
    // bytes are written).
    QFile file(big);
    ASSERT_TRUE(file.resize(kWholeTextBytes + 1));

    w.styledLinkClick(0);
    EXPECT_EQ(v.host.messages, QStringList{kTooLargeToOpen + big});
    EXPECT_EQ(w.styled.view.page()->node, QStringLiteral("Main"));
    EXPECT_EQ(w.styled.history().count(), 1);

    // Back within the limit it shows whole again.
    ASSERT_TRUE(file.resize(kWholeTextBytes));
    v.host.messages.clear();
    w.styledLinkClick(0);
    EXPECT_TRUE(v.host.messages.isEmpty());
    EXPECT_EQ(w.styled.view.page()->kind, StyledKind::Text);
}

} // namespace
