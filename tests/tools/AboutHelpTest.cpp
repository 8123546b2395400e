// The About and Help windows: opened once, the version line set each time
// the About window opens.
#include "support/Titles.h"
#include "support/Viewer.h"
#include "tools/AboutHelp.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::test::kAboutLine;
using glimmet::test::Scratch;

namespace {

// A window host that counts what it was asked to show.
struct CountingWindows : WindowHost {
    int about = 0, help = 0, find = 0, findClosed = 0;
    void showFind() override { ++find; }
    void closeFind() override { ++findClosed; }
    void showAbout() override { ++about; }
    void showHelp() override { ++help; }
};

struct VersionProgram : Program {
    VersionProgram(int major, int minor, int revision) : v{major, minor, revision} {}
    QString folder() const override { return QString(); }
    int versionMajor() const override { return v[0]; }
    int versionMinor() const override { return v[1]; }
    int versionRevision() const override { return v[2]; }
    void end() override {}
    int v[3];
};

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

    Scratch appDir;
    HeadlessPlatform host{appDir.folder()};
    CountingWindows windows;
    Platform platform;
    MainWindow w;
};

TEST(AboutVersionLine, NothingBetweenMinorAndRevision)
{
    EXPECT_EQ(aboutVersionLine(VersionProgram(1, 4, 0)), QStringLiteral("Glimmet v1.40"));
    EXPECT_EQ(aboutVersionLine(VersionProgram(2, 10, 3)), QStringLiteral("Glimmet v2.103"));
}

TEST_F(AboutHelp, AboutOpensOnceAndShowsTheVersion)
{
    w.helpMenuClick(HelpItem::About);
    EXPECT_TRUE(w.aboutWindow.open);
    EXPECT_EQ(w.aboutWindow.versionLine.caption(), kAboutLine);

    w.helpMenuClick(HelpItem::About); // brought to the front, not opened again
    EXPECT_TRUE(w.aboutWindow.open);
    EXPECT_EQ(windows.about, 2);
}

TEST_F(AboutHelp, ReopeningTheAboutWindowSetsTheVersionLineAgain)
{
    w.helpMenuClick(HelpItem::About);
    w.aboutClosed();
    EXPECT_FALSE(w.aboutWindow.open);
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
    EXPECT_EQ(windows.help, 2);
    w.helpClosed();
    EXPECT_FALSE(w.helpWindow.open);
    EXPECT_TRUE(w.aboutWindow.open);
}

TEST_F(AboutHelp, SeparatorAndOtherIndicesDoNothing)
{
    for (int index : {int(HelpItem::Separator1), 3, -1}) {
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
    EXPECT_EQ(windows.find, 2);
    EXPECT_EQ(windows.findClosed, 1);
}

} // namespace
