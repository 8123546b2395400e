// The four placement files: restoring at startup, the two save commands,
// and the round trip between runs.
#include "support/Viewer.h"
#include "tools/Placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace glimmet;
using glimmet::test::Scratch;

namespace {


// The headless window as it starts: at 0, 0 with an outer size of
// 11835 + 120 by 8805 + 720.
constexpr float kLeft = 0, kTop = 0, kWidth = 11955, kHeight = 9525;

// Gives a test its own scratch folder to act as the program folder. Viewers made by start() share
// that folder within one test, so a second start reads what the first one saved. Call put() before
// start(), because the placement is restored during start-up.
class Placement : public ::testing::Test {
protected:
    void put(const char *file, const QByteArray &text) { appDir.write(QLatin1String(file), text); }
    QByteArray file(const char *name) const { return Scratch::read(appDir.path(QLatin1String(name))); }

    // A fresh start in the program folder.
    std::unique_ptr<test::Viewer> start()
    {
        auto viewer = std::make_unique<test::Viewer>(appDir.folder());
        viewer->start(QString());
        return viewer;
    }

    Scratch appDir;
};

struct Rect {
    float left, top, width, height;
};

// Compares floats exactly. That works because the expected values are whole numbers small enough
// for single precision to hold without rounding.
void expectPlacement(const MainWindow &w, Rect r)
{
    EXPECT_EQ(w.window.left(), r.left);
    EXPECT_EQ(w.window.top(), r.top);
    EXPECT_EQ(w.window.width(), r.width);
    EXPECT_EQ(w.window.height(), r.height);
}

TEST_F(Placement, NoFilesLeaveThePlacementAsItWas)
{
    auto v = start();
    expectPlacement(*v->w, {kLeft, kTop, kWidth, kHeight});
    EXPECT_EQ(v->w->vars.AppPath, appDir.folder() + QLatin1Char('/'));
}

TEST_F(Placement, FolderEndingInASlashGetsNoSecond)
{
    // The folder already ends in a slash here, and AppPath must come out the same as when start()
    // passes it without one. Code that appends a file name to AppPath can then rely on exactly one
    // separator.
    test::Viewer v(appDir.folder() + QLatin1Char('/'));
    v.start(QString());
    EXPECT_EQ(v.w->vars.AppPath, appDir.folder() + QLatin1Char('/'));
}

TEST_F(Placement, OnlyLeftPresent)
{
    put("leftpos.cfg", "300");
    auto v = start();
    expectPlacement(*v->w, {300, kTop, kWidth, kHeight});
}

struct NumberCase {
    const char *text;
    std::optional<float> left; // nothing: the value stays
};

// Joins the fixture's scratch folder with a table parameter, so a table row runs as its own test
// in its own folder.
class PlacementNumbers : public Placement, public ::testing::WithParamInterface<NumberCase> {};

// A readable number is rounded down, not toward zero: "1500.9" gives 1500 but "-15.2" gives -16.
// Unreadable text leaves left at kLeft, and the top file is still applied.
TEST_P(PlacementNumbers, LeftBecomesTheWholePartBelow)
{
    put("leftpos.cfg", GetParam().text);
    put("toppos.cfg", "77"); // applied whatever the left file holds
    auto v = start();
    EXPECT_EQ(v->w->window.left(), GetParam().left.value_or(kLeft)) << GetParam().text;
    EXPECT_EQ(v->w->window.top(), 77.0f);
}

// Surrounding blanks, a line end and a UTF-8 byte order mark are tolerated, but text with a stray
// part such as "12abc" is refused whole, not cut to 12. "1e39" fits a double but not a float, so
// it is refused like "1e400". The byte order mark is a separate literal because "\xBF42" would
// read the digits as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Table, PlacementNumbers,
                         ::testing::Values(NumberCase{"2115", 2115.0f}, NumberCase{"-60", -60.0f},
                                           NumberCase{"1500.9", 1500.0f}, NumberCase{"-15.2", -16.0f},
                                           NumberCase{"-5.5", -6.0f}, NumberCase{"+12", 12.0f},
                                           NumberCase{"1e3", 1000.0f}, NumberCase{" 2115\r\n", 2115.0f},
                                           NumberCase{"\xEF\xBB\xBF" "42\n", 42.0f}, NumberCase{"", std::nullopt},
                                           NumberCase{"   ", std::nullopt}, NumberCase{"abc", std::nullopt},
                                           NumberCase{"12abc", std::nullopt}, NumberCase{"1 000", std::nullopt},
                                           NumberCase{"0x10", std::nullopt}, NumberCase{"inf", std::nullopt},
                                           NumberCase{"nan", std::nullopt}, NumberCase{"1e400", std::nullopt},
                                           NumberCase{"1e39", std::nullopt}));

// Covers two kinds of refusal: "letters" is no number, while "-500" is one that the window
// rejects. Neither stops the values that follow from being applied.
TEST_F(Placement, EachValueIsAppliedOrSkippedByItself)
{
    put("leftpos.cfg", "letters");
    put("toppos.cfg", "450");
    put("widthsize.cfg", "-500"); // the window refuses a negative size
    put("heightsize.cfg", "6000");
    auto v = start();
    expectPlacement(*v->w, {kLeft, 450, kWidth, 6000});
}

TEST_F(Placement, WhatIsNotAFileIsLikeAMissingFile)
{
    // A folder takes the name of the placement file, so the path exists but cannot be read as a
    // file.
    ASSERT_TRUE(QDir().mkdir(appDir.path(QStringLiteral("leftpos.cfg"))));
    put("toppos.cfg", "450");
    auto v = start();
    expectPlacement(*v->w, {kLeft, 450, kWidth, kHeight});
    EXPECT_TRUE(v->w->leftpos.text().isEmpty());
}

// A holder keeps the raw text even when it is no number, as "junk" shows, and is empty when its
// file is missing.
TEST_F(Placement, HoldersKeepTheTextsTheyRead)
{
    put("leftpos.cfg", "300");
    put("heightsize.cfg", "junk");
    auto v = start();
    EXPECT_EQ(v->w->leftpos.text(), QStringLiteral("300"));
    EXPECT_TRUE(v->w->toppos.text().isEmpty());
    EXPECT_EQ(v->w->heightsize.text(), QStringLiteral("junk"));
}

TEST_F(Placement, PositionRoundTrip)
{
    {
        // The inner block destroys the first viewer before the files are checked and the second
        // viewer starts, so the placement can only travel through the files.
        auto v = start();
        v->w->window.setLeft(2115);
        v->w->window.setTop(-60);
        v->w->optionsMenuClick(OptionsItem::SaveWindowPosition);
        EXPECT_EQ(v->w->leftpos.text(), QStringLiteral("2115"));
    }
    EXPECT_EQ(file("leftpos.cfg"), QByteArray("2115"));
    EXPECT_EQ(file("toppos.cfg"), QByteArray("-60"));
    // Saving the position must not write a size file, so the second start keeps the default width
    // and height.
    EXPECT_FALSE(QFileInfo::exists(appDir.path(QStringLiteral("widthsize.cfg"))));

    auto again = start();
    expectPlacement(*again->w, {2115, -60, kWidth, kHeight});
}

TEST_F(Placement, SizeRoundTripAndTheStartupMargin)
{
    put("leftpos.cfg", "111");
    {
        auto v = start();
        // Sets the inner size, while the files store the outer one: 8880 + 120 = 9000 and 6000 +
        // 720 = 6720.
        ASSERT_TRUE(v->w->window.setScaleSize(8880, 6000));
        v->w->optionsMenuClick(OptionsItem::SaveWindowSize);
    }
    EXPECT_EQ(file("widthsize.cfg"), QByteArray("9000"));
    EXPECT_EQ(file("heightsize.cfg"), QByteArray("6720"));
    EXPECT_EQ(file("leftpos.cfg"), QByteArray("111")); // the size leaves the position alone

    auto again = start();
    expectPlacement(*again->w, {111, kTop, 9000, 6720});
    // The start-up margin is 95 % of the restored width.
    EXPECT_EQ(again->w->tb.rightMargin(), 8550.0f);
}

// Saving keeps the fraction but restoring drops it, so 1500.5 is stored in full and comes back as
// 1500, and 0.1 comes back as 0.
TEST_F(Placement, FractionalPositionsSurviveTheRoundTrip)
{
    {
        auto v = start();
        v->w->window.setLeft(1500.5f);
        v->w->window.setTop(0.1f);
        v->w->SaveWindowPosition();
    }
    EXPECT_EQ(file("leftpos.cfg"), QByteArray("1500.5"));
    EXPECT_EQ(file("toppos.cfg"), QByteArray("0.1"));
    // Read back, the whole part below is applied.
    auto again = start();
    EXPECT_EQ(again->w->window.left(), 1500.0f);
    EXPECT_EQ(again->w->window.top(), 0.0f);
}

TEST_F(Placement, SavesCreateAMissingFolder)
{
    // Two folder levels are missing, so the save has to create the parent as well.
    const QString folder = appDir.path(QStringLiteral("config/glimmet"));
    test::Viewer v(folder);
    v.start(QString());
    v.w->optionsMenuClick(OptionsItem::SaveWindowPosition);
    v.w->optionsMenuClick(OptionsItem::SaveWindowSize);
    for (const char *name : {"leftpos.cfg", "toppos.cfg", "widthsize.cfg", "heightsize.cfg"})
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + QLatin1String(name)).isFile()) << name;
}

// Fault guarded: a placement save that failed said nothing, so the user
// believed the window's place stored. Each failed file is reported; the
// holders keep their texts all the same.
TEST_F(Placement, FailingSaveIsReportedAndTheHolderKeepsItsText)
{
    // A plain file stands where the program folder should be, so the folder cannot be created and
    // both writes fail.
    const QString blocked = appDir.write(QStringLiteral("not-a-folder"), "x");
    test::Viewer v(blocked);
    v.start(QString());
    v.w->window.setLeft(300);
    v.w->optionsMenuClick(OptionsItem::SaveWindowPosition);
    EXPECT_EQ(v.w->leftpos.text(), QStringLiteral("300"));
    // Two messages, left before top, show that the first failure does not stop the second write
    // from being tried.
    EXPECT_EQ(v.host.messages, QStringList({QStringLiteral("The file could not be saved: ") + blocked +
                                                QStringLiteral("/leftpos.cfg"),
                                            QStringLiteral("The file could not be saved: ") + blocked +
                                                QStringLiteral("/toppos.cfg")}));
    EXPECT_EQ(Scratch::read(blocked), QByteArray("x"));
}

// These texts go into the placement files: one million is written out in full, not as 1e+06, and
// 0.1f gives "0.1", not the longer decimal of its stored value.
TEST(PlacementText, ShortestDecimalWithoutExponent)
{
    EXPECT_EQ(placementText(2115), QStringLiteral("2115"));
    EXPECT_EQ(placementText(-60), QStringLiteral("-60"));
    // Negative zero loses its sign, so the text is "0" and not "-0".
    EXPECT_EQ(placementText(-0.0f), QStringLiteral("0"));
    EXPECT_EQ(placementText(1000000), QStringLiteral("1000000"));
    EXPECT_EQ(placementText(0.1f), QStringLiteral("0.1"));
}

} // namespace
