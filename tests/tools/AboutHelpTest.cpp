// The About and Help windows: opened once, the version line set each time
// the About window opens.
#include "support/Titles.h"
#include "support/Viewer.h"
#include "tools/AboutHelp.h"
#include "tools/ToolWindows.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace glimmet;
using glimmet::test::kAboutLine;
using glimmet::test::Scratch;

namespace {

// A window host that counts what it was asked to show.
struct CountingWindows : WindowHost {
    // These count calls, not open windows: asking twice for a window that is already open adds
    // two.
    int about = 0, help = 0, find = 0, findClosed = 0;
    void showFind() override { ++find; }
    void closeFind() override { ++findClosed; }
    void showAbout() override { ++about; }
    void showHelp() override { ++help; }
};

// Supplies only a version of the test's choosing, so the version line can be checked apart from
// the version this build has.
struct VersionProgram : Program {
    VersionProgram(int major, int minor, int revision) : v{major, minor, revision} {}
    QString folder() const override { return QString(); }
    int versionMajor() const override { return v[0]; }
    int versionMinor() const override { return v[1]; }
    int versionRevision() const override { return v[2]; }
    void end() override {}
    int v[3];
};

// The window under test gets its services from the headless platform, except the window host,
// which is the counting one. A test can therefore compare the open flags the main window keeps
// with the calls that reached the host.
class AboutHelp : public ::testing::Test {
protected:
    AboutHelp()
        : platform{host.platform().messages, host.platform().dialog,  host.platform().pictures,
                   host.platform().clipboard, host.platform().program, windows,
                   host.platform().store},
          w(platform)
    {
        w.load(QString());
        w.show();
    }

    // The order of these members matters: each is built from ones above it, and the main window,
    // declared last, is destroyed first, while the platform it uses still exists.
    Scratch appDir;
    HeadlessPlatform host{appDir.folder()};
    CountingWindows windows;
    Platform platform;
    MainWindow w;
};

TEST(AboutVersionLine, NothingBetweenMinorAndRevision)
{
    EXPECT_EQ(aboutVersionLine(VersionProgram(1, 4, 0)), QStringLiteral("Glimmet v1.40"));
    // The revision is appended as digits: minor 10 and revision 3 read as "103", with no dot
    // between them.
    EXPECT_EQ(aboutVersionLine(VersionProgram(2, 10, 3)), QStringLiteral("Glimmet v2.103"));
}

TEST_F(AboutHelp, AboutOpensOnceAndShowsTheVersion)
{
    w.helpMenuClick(HelpItem::About);
    EXPECT_TRUE(w.aboutWindow.open);
    EXPECT_EQ(w.aboutWindow.versionLine.caption(), kAboutLine);

    w.helpMenuClick(HelpItem::About); // brought to the front, not opened again
    EXPECT_TRUE(w.aboutWindow.open);
    // Both clicks reach the host, since asking again is how an open window comes to the front;
    // hence 2, although the window was opened once.
    EXPECT_EQ(windows.about, 2);
}

TEST_F(AboutHelp, ReopeningTheAboutWindowSetsTheVersionLineAgain)
{
    w.helpMenuClick(HelpItem::About);
    w.aboutClosed();
    EXPECT_FALSE(w.aboutWindow.open);
    // Closing clears the caption, so the text found after the next click must have been set by
    // that second opening.
    EXPECT_TRUE(w.aboutWindow.versionLine.caption().isEmpty());
    w.helpMenuClick(HelpItem::About);
    EXPECT_EQ(w.aboutWindow.versionLine.caption(), kAboutLine);
}

TEST_F(AboutHelp, HelpAndAboutCanBeOpenTogether)
{
    w.helpMenuClick(HelpItem::Help);
    w.helpMenuClick(HelpItem::About);
    w.helpMenuClick(HelpItem::Help);
    EXPECT_TRUE(w.helpWindow.open);
    EXPECT_TRUE(w.aboutWindow.open);
    // The second Help click counts although About was opened in between. Closing Help must then
    // clear its own flag only.
    EXPECT_EQ(windows.help, 2);
    w.helpClosed();
    EXPECT_FALSE(w.helpWindow.open);
    EXPECT_TRUE(w.aboutWindow.open);
}

TEST_F(AboutHelp, SeparatorAndOtherIndicesDoNothing)
{
    // The cast lets through values that name no menu entry, so the handler itself has to ignore
    // them.
    for (int index : {int(HelpItem::Separator1), kHelpItems, -1}) {
        w.helpMenuClick(HelpItem(index));
        EXPECT_FALSE(w.aboutWindow.open);
        EXPECT_FALSE(w.helpWindow.open);
    }
    EXPECT_EQ(windows.about + windows.help, 0);
}

TEST_F(AboutHelp, FindDialogReachesTheHostOncePerOpening)
{
    w.editMenuClick(EditItem::Find);
    w.editMenuClick(EditItem::Find);
    w.findCancelClick();
    w.findCancelClick(); // already closed
    // Both Find clicks ask the host to show the dialog, but only the first Cancel finds it open,
    // so one close is passed on.
    EXPECT_EQ(windows.find, 2);
    EXPECT_EQ(windows.findClosed, 1);
}

// --- The user guide ---

// A viewer whose platform has `guide` as its user guide ("" for none).
struct GuideHost {
    explicit GuideHost(const QString &guide) : host(appDir.folder())
    {
        // The path is set before the window is built, so the window already finds the guide, or
        // its absence, while it is being constructed.
        host.userGuidePath = guide;
        w = std::make_unique<MainWindow>(host.platform());
    }
    void start(const QString &commandLine)
    {
        w->load(commandLine);
        w->show();
    }
    // Declared ahead of the platform, whose constructor takes this folder's path.
    Scratch appDir;
    HeadlessPlatform host;
    std::unique_ptr<MainWindow> w;
};

// The node's title, "Guide", is what the window caption is expected to show, not the node's name,
// "Main".
const QByteArray kUserGuide("@database g\n@node Main \"Guide\"\nWelcome\n@endnode\n");

// Fault guarded: the user guide was installed but nothing in the program
// led to it.
TEST(UserGuide, IsOfferedInEveryViewAndOpensAsOpenWould)
{
    Scratch docs;
    const QString guide = docs.write(QStringLiteral("glimmet.guide"), kUserGuide);
    const QString text = docs.write(QStringLiteral("a.txt"), "a\n");
    const QString picture = docs.path(QStringLiteral("p.bmp")); // the picture view, its frame empty
    const QString other = docs.write(QStringLiteral("o.guide"), "@node Main \"O\"\no\n@endnode\n");
    // Four starting documents, each tried by menu and by key, make eight runs. Every run has a
    // viewer of its own, so a guide opened in one can't make the next one pass.
    for (const QString &start : {QString(), text, picture, other}) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(qPrintable(start + (byKey ? " F1" : " menu")));
            GuideHost g(guide);
            g.start(start);
            const MenuItem &item = g.w->mnuHelp.item(HelpItem::UserGuide);
            EXPECT_TRUE(item.visible());
            EXPECT_TRUE(item.enabled());
            EXPECT_EQ(item.shortcut(), QStringLiteral("F1"));
            if (byKey)
                EXPECT_TRUE(g.w->shortcut(QStringLiteral("F1")));
            else
                g.w->helpMenuClick(HelpItem::UserGuide);
            EXPECT_EQ(g.w->state.guidefile, guide);
            EXPECT_EQ(g.w->window.caption(), test::guidePageTitle(guide, QStringLiteral("Guide")));
            // Nothing was typed, so no question about saving may appear.
            EXPECT_TRUE(g.host.messages.isEmpty());
        }
    }
}

TEST(UserGuide, AsksBeforeItReplacesAnUnsavedText)
{
    Scratch docs;
    const QString guide = docs.write(QStringLiteral("glimmet.guide"), kUserGuide);
    GuideHost g(guide);
    g.start(QString());
    g.w->tb.typeText(QStringLiteral("typed"));
    // The answer is queued before the click because the question is asked and answered while the
    // click is handled.
    g.host.questionAnswers.push_back(MessageBoxes::Answer::Cancel);
    g.w->helpMenuClick(HelpItem::UserGuide);
    // Comparing the whole list also proves that the question came once and nothing else was
    // reported. After Cancel the typed text stays and no guide is loaded.
    EXPECT_EQ(g.host.messages, QStringList{QStringLiteral("The text has changed. Save it before it is replaced?")});
    EXPECT_EQ(g.w->tb.text(), QStringLiteral("typed"));
    EXPECT_TRUE(g.w->state.guidefile.isEmpty());
}

TEST(UserGuide, WithoutOneTheItemIsDisabledAndDoesNothing)
{
    GuideHost g{QString()};
    g.start(QString());
    EXPECT_TRUE(g.w->mnuHelp.item(HelpItem::UserGuide).visible());
    EXPECT_FALSE(g.w->mnuHelp.item(HelpItem::UserGuide).enabled());
    EXPECT_FALSE(g.w->shortcut(QStringLiteral("F1")));
    // A direct call doesn't pass through the disabled entry, so this checks that the handler does
    // nothing by itself when there is no guide.
    g.w->helpMenuClick(HelpItem::UserGuide);
    EXPECT_TRUE(g.w->state.guidefile.isEmpty());
    EXPECT_TRUE(g.w->tb.visible());
    EXPECT_TRUE(g.host.messages.isEmpty());
}

// Run from the build tree, the user guide is the source tree's.
TEST(UserGuide, TheBuildTreeFindsTheSourceTreesGuide)
{
    HeadlessPlatform host;
    // Nothing here sets the path, so it is the one the platform chose for itself.
    EXPECT_TRUE(host.userGuidePath.endsWith(QStringLiteral("/docs/glimmet.guide"))) << qPrintable(host.userGuidePath);
    EXPECT_TRUE(QFileInfo(host.userGuidePath).isFile());
}

} // namespace
