// The resize handler and the guide view's layout.
#include "guide/GuideViewer.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

void resizeTo(MainWindow &w, float width, float height)
{
    w.window.setScaleSize(width, height); // runs the resize handler
}

TEST(Resize, LaysOutEveryViewFromTheInnerSize)
{
    GuideViewer g;
    g.open(QStringLiteral("a.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    MainWindow &w = g.w();
    resizeTo(w, 11715, 8115);
    // The text box keeps 20 units free at the left and at the right, so it is 11715 - 40 = 11675
    // wide, and 20 below, so it is 8115 - 20 = 8095 high.
    EXPECT_EQ(w.tb.left(), 20);
    EXPECT_EQ(w.tb.top(), 0);
    EXPECT_EQ(w.tb.width(), 11675);
    EXPECT_EQ(w.tb.height(), 8095);
    // The casts give both pointers one type, which a braced list needs in a range-based for.
    for (const Control *c : {static_cast<const Control *>(&w.Frame1), static_cast<const Control *>(&w.Image1)}) {
        EXPECT_EQ(c->width(), 11675);
        EXPECT_EQ(c->height(), 8095);
    }
    EXPECT_EQ(w.Frame1.left(), 20);
    EXPECT_EQ(w.Image1.left(), 0);
    EXPECT_EQ(w.Frame2.width(), 25000);
    EXPECT_EQ(w.Label1.left(), 30);
    EXPECT_EQ(w.Label1.width(), 11645);
    EXPECT_EQ(w.sb.left(), 11430);
    EXPECT_EQ(w.sb.top(), 545);
    EXPECT_EQ(w.sb.height(), 7525);
    // The count comes from the scroll bar's height, 8115 - 590 = 7525: at 240 a line that makes
    // 31.35, cut down to whole lines.
    EXPECT_EQ(w.vars.vislines, QStringLiteral("31"));
    EXPECT_TRUE(w.sb.visible());
    EXPECT_TRUE(w.Frame2.visible());
    EXPECT_FALSE(w.Frame1.visible());
    EXPECT_FALSE(w.Image1.visible());
}

TEST(Resize, GuideViewHidesTheTextCommands)
{
    GuideViewer g;
    g.open(QStringLiteral("a.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    MainWindow &w = g.w();
    // The first round checks what opening the guide left, the second what a plain resize does
    // after the menus were shown again.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < w.mnuFile.count(); ++i)
            EXPECT_EQ(w.mnuFile.item(i).visible(), i < int(FileItem::Save) || i > int(FileItem::PrintSetup))
                << "file " << i;
        EXPECT_FALSE(w.mnuEdit.visible());
        for (int i = 0; i < w.mnuOptions.count(); ++i)
            EXPECT_EQ(w.mnuOptions.item(i).visible(), i >= int(OptionsItem::SaveWindowPosition)) << "options " << i;
        // Shown again in between, hidden again by the next resize.
        w.mnuFile.setItemsVisible(FileItem::NewTextFile, FileItem::Quit, true);
        w.mnuEdit.setVisible(true);
        resizeTo(w, 9000, 7000);
    }
}

TEST(Resize, OutsideGuideModeHidesTheGuideBars)
{
    Viewer v;
    MainWindow &w = *v.w;
    // Both bars start shown, so only the resize can have hidden them.
    w.sb.setVisible(true);
    w.Frame2.setVisible(true);
    w.state.guidefile = QStringLiteral("notes.txt");
    resizeTo(w, 9000, 7000);
    EXPECT_FALSE(w.sb.visible());
    EXPECT_FALSE(w.Frame2.visible());
    // Guide mode follows the name alone, in any letter case.
    w.state.guidefile = QStringLiteral("myGuide");
    // One unit wider than before, so that the call is a change of size.
    resizeTo(w, 9001, 7000);
    EXPECT_TRUE(w.sb.visible());
    EXPECT_TRUE(w.Frame2.visible());
}

TEST(Resize, ATallerWindowLowersTheRangeAndMovesThePage)
{
    GuideViewer g;
    g.open(QStringLiteral("t.guide"),
           QStringLiteral("@NODE Main\n") + QStringLiteral("line\n").repeated(100) + QStringLiteral("@ENDNODE\n"));
    MainWindow &w = g.w();
    resizeTo(w, 9000, 5390); // sb 4800 high: 20 lines, maximum 81
    ASSERT_EQ(w.sb.max(), 81);
    // The bar stands at its end, so the shorter range must move it. Both maxima are 101 less the
    // visible lines: 101 - 20 = 81 and 101 - 40 = 61.
    w.sb.setValue(81);
    resizeTo(w, 9000, 10190); // 40 lines: maximum 61
    EXPECT_EQ(w.sb.max(), 61);
    EXPECT_EQ(w.sb.value(), 61);
    // The page label moves up by one line height for each step of the bar.
    EXPECT_EQ(w.Label1.top(), kPageOrigin - kPageLineHeight * 61);
}

TEST(Resize, NegativeSizesAreRefusedAndTheRestRuns)
{
    GuideViewer g;
    g.open(QStringLiteral("n.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    MainWindow &w = g.w();
    // A valid size comes first: a value refused below then shows as the one this call set.
    resizeTo(w, 9000, 7000);
    const float sbHeight = w.sb.height();
    const QString vislines = w.vars.vislines;
    resizeTo(w, 30, 500);
    EXPECT_EQ(w.tb.width(), 9000 - 40);  // 30 - 40 refused
    EXPECT_EQ(w.tb.height(), 480);
    EXPECT_EQ(w.Frame1.width(), 9000 - 40); // copied from tb
    // 30 - 70 is negative too, so the width from the 9000 layout stays.
    EXPECT_EQ(w.Label1.width(), 9000 - 70);
    EXPECT_EQ(w.sb.left(), 30 - 285);        // positions may be negative
    EXPECT_EQ(w.sb.height(), sbHeight);      // 500 - 590 refused
    EXPECT_EQ(w.vars.vislines, vislines);
}

} // namespace
} // namespace glimmet::test
