// Emptying the page, the scroll range, and moving the page with the bar.
#include "guide/GuideViewer.h"
#include "page/History.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glimmet::test {
namespace {

TEST(UpdateScroller, RangeIsTheLinesBelowAFullView)
{
    const struct {
        float height;
        int linecount;
        const char *vislines;
        int max;
    } cases[] = {
        {6210, 0, "25", 0},   {6210, 25, "25", 0},   {6210, 26, "25", 1},
        {6210, 170, "25", 145}, {239, 7, "0", 7},    {240, 7, "1", 6},
        // A window resized to an absurd height once overflowed the line count.
        {1e20f, 7, nullptr, 0},
    };
    for (const auto &c : cases) {
        Viewer v;
        MainWindow &w = *v.w;
        w.sb.setHeight(c.height);
        w.state.linecount = qint16(c.linecount);
        w.UpdateScroller();
        if (c.vislines) {
            EXPECT_EQ(w.vars.vislines, QString::fromLatin1(c.vislines)) << c.height << " " << c.linecount;
        }
        EXPECT_EQ(w.sb.max(), c.max) << c.height << " " << c.linecount;
    }
}

// Fault guarded: a bar more than 2^63 lines tall (a window height read from a
// placement file, say) converted its line count to a 64-bit integer out of
// range, undefined behaviour that wrote "-9223372036854775808" to vislines.
TEST(UpdateScroller, ABarOfAnyHeightHoldsItsWholeNumberOfLines)
{
    for (float height : {1e30f, 3.4e38f}) {
        Viewer v;
        MainWindow &w = *v.w;
        w.sb.setHeight(height);
        w.state.linecount = 7;
        w.UpdateScroller();
        bool ok = false;
        const double lines = w.vars.vislines.toDouble(&ok);
        EXPECT_TRUE(ok) << w.vars.vislines.toStdString();
        EXPECT_FALSE(w.vars.vislines.contains(QLatin1Char('.'))) << w.vars.vislines.toStdString();
        EXPECT_DOUBLE_EQ(lines, std::floor(double(height) / kPageLineHeight)) << height;
        EXPECT_EQ(w.sb.max(), 0) << height;
    }
}

TEST(UpdateScroller, KeepsAPositionWithinTheNewRangeAndLowersOneBeyondIt)
{
    Viewer v;
    MainWindow &w = *v.w;
    w.sb.setHeight(2400);
    w.state.linecount = 100;
    w.UpdateScroller();
    w.sb.setValue(50);
    w.UpdateScroller();
    EXPECT_EQ(w.sb.value(), 50);
    w.sb.setHeight(24000); // 100 lines fit: the maximum drops to 0
    w.UpdateScroller();
    EXPECT_EQ(w.sb.value(), 0);
    EXPECT_EQ(w.Label1.top(), kPageOrigin); // the change handler ran
}

// A page of 300 lines with a link on every line.
class Scrolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.open(QStringLiteral("s.guide"),
               QStringLiteral("@NODE Main\n") + QStringLiteral("@{\"a\" LINK a}\n").repeated(300)
                   + QStringLiteral("@ENDNODE\n"));
    }
    MainWindow &w() { return g.w(); }
    GuideViewer g;
};

TEST_F(Scrolling, MovesThePageAndEveryButton)
{
    // Fault guarded: a 16-bit offset froze the page from position 137 on.
    for (int position : {1, 136, 137, 250, 0}) {
        w().sb.setValue(position);
        ASSERT_EQ(w().sb.value(), position);
        const float offset = kPageLineHeight * float(position);
        const int last = kLinkButtons - 1;
        EXPECT_EQ(w().Label1.top(), kPageOrigin - offset) << position;
        EXPECT_EQ(w().CmdBtn[0].top(), kPageOrigin - offset) << position;
        EXPECT_EQ(w().CmdBtn[size_t(last)].top(), kPageOrigin + kPageLineHeight * float(last) - offset) << position;
    }
}

TEST_F(Scrolling, UnusedSlotsMoveTheirHiddenButtonsToo)
{
    g.open(QStringLiteral("short.guide"),
           QStringLiteral("@NODE Main\n@{\"a\" LINK a}\n") + QStringLiteral("x\n").repeated(100)
               + QStringLiteral("@ENDNODE\n"));
    g.w().sb.setValue(3);
    EXPECT_EQ(g.w().CmdBtn[1].top(), -3 * kPageLineHeight); // from its top of 0
    EXPECT_FALSE(g.w().CmdBtn[1].visible());
}

TEST_F(Scrolling, ClearContentsEmptiesThePageAndReturnsToTheTop)
{
    w().sb.setValue(20);
    w().tb.setVisible(true);
    w().ClearContents();
    EXPECT_EQ(w().Label1.caption(), QString());
    EXPECT_TRUE(w().Label1.visible());
    EXPECT_FALSE(w().tb.visible());
    EXPECT_EQ(w().sb.max(), 0);
    EXPECT_EQ(w().sb.value(), 0);
    EXPECT_TRUE(w().sb.visible());
    EXPECT_TRUE(w().sb.enabled());
    EXPECT_EQ(w().Label1.top(), kPageOrigin);
    EXPECT_EQ(w().vars.vislines, QStringLiteral("0"));
    EXPECT_EQ(w().state.linecount, 0);
    EXPECT_EQ(w().state.linkcount, 0);
    for (int i = 0; i < kLinkButtons; ++i) {
        EXPECT_FALSE(w().CmdBtn[size_t(i)].visible());
        EXPECT_EQ(w().CmdBtn[size_t(i)].caption(), QString());
        EXPECT_EQ(w().state.linkslots[size_t(i)].target, QString());
        EXPECT_EQ(w().state.linkslots[size_t(i)].top, 0);
    }
    // Every target is empty now: a click does nothing.
    w().linkButtonClick(0);
    EXPECT_EQ(w().List1.count(), 2);
}

} // namespace
} // namespace glimmet::test
