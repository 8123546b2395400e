// The guide page on its grid of character cells: the link buttons, placed by
// counts of characters, lie over their gaps and cover no letter, and columns
// laid out with blanks and tabs line up.
#include "DesktopFixture.h"

#include "platform/qt/ButtonView.h"
#include "platform/qt/PageLabel.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

// Wide letters right against each gap: a face wider than the 6.5-pixel
// cells, or text placed by its own advance, puts them under a button.
const char kGuide[] =
    "@DATABASE grid.guide\n"
    "@NODE Main \"Grid\"\n"
    "mmmmmmm @{\"W\" LINK a}mmmm @{\"WWWWWWWWWWWW\" LINK b} mmm\n"
    "@{\"Wm\" LINK c} mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm @{\"M\" LINK d}MWM\n"
    "m          blanks of the line shrink @{\"Wide button\" LINK e}    and grow   @{\"x\" LINK f}   W\n"
    "a\t\tx\n"
    "                x\n"
    "mmmmmmmmmmmmmmmmx\n"
    "@ENDNODE\n";

struct Grid {
    QTemporaryDir dir;
    Desktop d;
    QImage page; // the page label alone, without the buttons above it

    Grid()
    {
        const QString path = dir.filePath(QStringLiteral("grid.guide"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kGuide);
        file.close();
        d.start(path);
        page = d.window.pageLabel()->grab().toImage();
    }

    // The page label's rectangle for a rectangle of its parent.
    QRect onPage(const QRect &r) const { return r.translated(-d.window.pageLabel()->pos()); }

    bool inkIn(const QRect &r) const
    {
        const QRect area = r.intersected(page.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(page.pixel(x, y)) < 160)
                    return true;
        return false;
    }
};

TEST(PageGrid, NoButtonCoversALetter)
{
    Grid g;
    const PageLabel *label = g.d.window.pageLabel();
    ASSERT_EQ(g.d.w.state.linkcount, 6);
    // The measure position each button stands at, in cells, and whether
    // letters stand right before it and right after its gap.
    const struct {
        int cell;
        bool textBefore, textAfter;
    } buttons[] = {{7, true, true}, {14, true, true}, {0, false, true},
                   {60, true, true}, {36, true, false}, {63, false, false}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ButtonView *button = g.d.window.linkButton(k);
        ASSERT_TRUE(button->isVisible());
        const int cell = buttons[k].cell;
        EXPECT_EQ(g.d.w.CmdBtn[size_t(k)].left(), float(kCharacterWidth * double(cell)));
        const QRect r = g.onPage(button->geometry());
        EXPECT_FALSE(g.inkIn(r)) << "ink under the button at " << r.x() << "," << r.y();
        // The letters next to the gap are there, so the check above is not
        // met by a page that drew nothing near the button.
        const int after = cell + int(button->text().size()) + 2; // where the line goes on
        const auto cells = [&](int from, int count) {
            return QRect(QPoint(int(label->cellX(from)), r.top()),
                         QPoint(int(label->cellX(from + count)) - 1, r.bottom()));
        };
        if (buttons[k].textBefore) {
            EXPECT_TRUE(g.inkIn(cells(cell - 1, 1))) << "no letter before the button";
        }
        if (buttons[k].textAfter) {
            EXPECT_TRUE(g.inkIn(cells(after, 2))) << "no letter after the gap";
        }
    }
}

// Fault guarded: link captions were drawn in a serif face (the name the
// buttons asked for fell back to one) over the fixed-pitch page.
TEST(PageGrid, LinkCaptionsAreInTheDesktopsSansSerifFace)
{
    Grid g;
    const std::string desktop = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdString();
    const std::string serif = QFontInfo(QFont(QStringLiteral("serif"))).family().toStdString();
    ASSERT_NE(desktop, serif);
    for (int k = 0; k < g.d.w.state.linkcount; ++k) {
        SCOPED_TRACE(k);
        const ButtonView *button = g.d.window.linkButton(k);
        const QFont font = button->font();
        EXPECT_EQ(QFontInfo(font).family().toStdString(), desktop);
        EXPECT_EQ(font.pixelSize(), 9) << "6.75 points, as before";
    }
}

TEST(PageGrid, TabsAndBlanksMakeColumns)
{
    Grid g;
    const PageLabel *label = g.d.window.pageLabel();
    const auto cells = [&](int line, int from, int count) {
        return QRect(QPoint(int(label->cellX(from)), line * PageLabel::kLinePixels),
                     QPoint(int(label->cellX(from + count)) - 1, (line + 1) * PageLabel::kLinePixels - 1));
    };
    // Each line's "x" stands in cell 16: after a tab that the preparation
    // passes left (to the next multiple of eight cells), after sixteen
    // blanks, and after sixteen letters, each in its own cell.
    for (int line : {3, 4, 5}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(g.inkIn(cells(line, 16, 1)));
        EXPECT_FALSE(g.inkIn(cells(line, 17, 4))) << "text past cell 16";
    }
    EXPECT_FALSE(g.inkIn(cells(3, 1, 15))) << "the tab did not reach cell 16";
    EXPECT_FALSE(g.inkIn(cells(4, 0, 16))) << "the blanks put ink on the page";
}

} // namespace
} // namespace glimmet::qt::test
