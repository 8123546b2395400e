// The Options menu: font sets, wrapping, the fixed-box view, picture
// stretching, and the start-up text style.
#include "support/Viewer.h"
#include "tools/ViewOptions.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::test::Scratch;

namespace {

using O = OptionsItem;

const FontModel kStartupFont{QStringLiteral("Fixedsys"), 9, 0, false};

class ViewOptions : public test::ViewerTest {
protected:
    void SetUp() override { v.start(docs.write(QStringLiteral("doc.txt"), "some text\n")); }

    QString checkedItems() const
    {
        QStringList checked;
        for (int i = 0; i < w.mnuOptions.count(); ++i)
            if (w.mnuOptions.item(i).checked())
                checked.append(QString::number(i));
        return checked.join(QLatin1Char(','));
    }
};

struct FontCase {
    OptionsItem item;
    FontModel font;
};

class FontSets : public ViewOptions, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontSets, SetTheFontAndNoCheckMark)
{
    w.optionsMenuClick(GetParam().item);
    EXPECT_EQ(w.tb.font(), GetParam().font);
    EXPECT_EQ(checkedItems(), QStringLiteral("0,5,9"));

    // ANSI afterwards returns exactly to the start-up font.
    w.optionsMenuClick(O::AnsiCharset);
    EXPECT_EQ(w.tb.font(), kStartupFont);
}

INSTANTIATE_TEST_SUITE_P(Table, FontSets,
                         ::testing::Values(FontCase{O::AnsiCharset, kStartupFont},
                                           FontCase{O::AsciiCharset, {QStringLiteral("Terminal"), 9, 255, true}},
                                           FontCase{O::VariableWidth, {QStringLiteral("System"), 12, 0, true}}));

TEST_F(ViewOptions, StartsInTheStyleTheCheckMarksShow)
{
    EXPECT_EQ(w.tb.font(), kStartupFont);
    EXPECT_EQ(w.tb.rightMargin(), 11357.25f); // 95 % of 11955
    EXPECT_EQ(checkedItems(), QStringLiteral("0,5,9"));
}

TEST_F(ViewOptions, WrapToggleSwitchesBetweenNoWrapAndTheWindowWidth)
{
    w.optionsMenuClick(O::WrapText);
    EXPECT_EQ(w.tb.rightMargin(), 2000000.0f); // kNoWrapMargin, as the box takes it
    EXPECT_FALSE(w.mnuOptions.item(O::WrapText).checked());

    // The margin follows the outer width of the moment of the toggle.
    ASSERT_TRUE(w.window.setScaleSize(14880, 9000)); // outer width 15000
    EXPECT_EQ(w.tb.rightMargin(), kNoWrapMargin);
    w.optionsMenuClick(O::WrapText);
    EXPECT_EQ(w.tb.rightMargin(), 14250.0f);
    EXPECT_TRUE(w.mnuOptions.item(O::WrapText).checked());

    // Widening leaves it until wrap is switched off and on again.
    ASSERT_TRUE(w.window.setScaleSize(19880, 9000));
    EXPECT_EQ(w.tb.rightMargin(), 14250.0f);
    w.optionsMenuClick(O::WrapText);
    w.optionsMenuClick(O::WrapText);
    EXPECT_EQ(w.tb.rightMargin(), 19000.0f);
}

TEST_F(ViewOptions, WrapMarginIsTheSinglePrecisionQuotient)
{
    // 1001 x 95 / 100 = 950.95, which single precision cannot hold exactly.
    ASSERT_TRUE(w.window.setScaleSize(1001 - 120, 9000));
    w.optionsMenuClick(O::WrapText);
    w.optionsMenuClick(O::WrapText);
    EXPECT_EQ(w.tb.rightMargin(), 950.95f);
}

// Fault guarded: on a window wider than about 3.6e36 twips (a placement file
// can make it so) W x 95 overflowed single precision and the text box took
// an infinite right margin. The overflowing step fails: the margin stays,
// and the toggle's check mark still follows.
TEST_F(ViewOptions, WrapMarginThatOverflowsLeavesTheMarginAsItWas)
{
    w.optionsMenuClick(O::WrapText);
    ASSERT_EQ(w.tb.rightMargin(), kNoWrapMargin);
    ASSERT_TRUE(w.window.setScaleSize(1e37f, 9000));

    w.optionsMenuClick(O::WrapText);

    EXPECT_EQ(w.tb.rightMargin(), kNoWrapMargin);
    EXPECT_TRUE(w.mnuOptions.item(O::WrapText).checked());
    EXPECT_FALSE(wrapMargin(w).has_value());
}

TEST_F(ViewOptions, FixedBoxShowsTheTextAndNothingUndoesIt)
{
    w.optionsMenuClick(O::Binary);
    EXPECT_FALSE(w.tb.visible());
    EXPECT_TRUE(w.Label2.visible());
    EXPECT_EQ(w.Label2.caption(), QStringLiteral("some text\n"));
    EXPECT_EQ(w.Label2.left(), 3420.0f);
    EXPECT_EQ(w.Label2.width(), 3435.0f);
    EXPECT_EQ(w.Label2.height(), 2580.0f);

    w.optionsMenuClick(O::TextOnly);
    EXPECT_FALSE(w.tb.visible());
    EXPECT_TRUE(w.Label2.visible());
}

TEST_F(ViewOptions, StretchToggleTwiceEndsOffAndTakesTheTextBoxSizeBothTimes)
{
    w.tb.setWidth(9000);
    w.tb.setHeight(6000);
    w.optionsMenuClick(O::FitImage);
    EXPECT_TRUE(w.Image1.stretch());
    EXPECT_TRUE(w.mnuOptions.item(O::FitImage).checked());
    EXPECT_EQ(w.Image1.width(), 9000.0f);
    EXPECT_EQ(w.Image1.height(), 6000.0f);

    w.tb.setWidth(7000);
    w.tb.setHeight(5000);
    w.optionsMenuClick(O::FitImage);
    EXPECT_FALSE(w.Image1.stretch());
    EXPECT_FALSE(w.mnuOptions.item(O::FitImage).checked());
    EXPECT_EQ(w.Image1.width(), 7000.0f);
    EXPECT_EQ(w.Image1.height(), 5000.0f);
}

TEST_F(ViewOptions, ItemsWithoutACommandDoNothing)
{
    w.tb.setSelStart(2);
    w.tb.setSelLength(3);
    for (OptionsItem item : {O::TextOnly, O::Hex, O::ImageMultimedia, O::Separator1, O::Separator2, O::Separator3,
                             O::Configure, O::Separator4}) {
        w.optionsMenuClick(item);
        EXPECT_EQ(w.tb.font(), kStartupFont);
        EXPECT_EQ(w.tb.rightMargin(), 11357.25f);
        EXPECT_TRUE(w.tb.visible());
        EXPECT_FALSE(w.Label2.visible());
        EXPECT_EQ(checkedItems(), QStringLiteral("0,5,9"));
        EXPECT_EQ(w.tb.selLength(), 3);
    }
    EXPECT_TRUE(QDir(appDir.folder()).isEmpty());
}

} // namespace
