// A guide page wider than the window: the desktop's horizontal bar brings
// what passes the right edge into view, moving the page and its link
// buttons together, while the viewer's controls keep their places.
#include "DesktopFixture.h"

#include "platform/qt/ButtonView.h"
#include "platform/qt/PageLabel.h"
#include "platform/qt/PageReach.h"
#include "platform/qt/ScrollBarView.h"
#include "platform/qt/Twips.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

// Main: a line of 300 characters whose last word is a link, then a short
// line; Other: a short page.
QByteArray wideGuide(int lineLength)
{
    QByteArray guide = "@DATABASE wide.guide\n@NODE Main \"Wide\"\n";
    guide += QByteArray(lineLength - 8, 'm') + " @{\"End\" LINK Other}\n";
    guide += "a short line\n@ENDNODE\n@NODE Other \"Other\"\nshort page\n@ENDNODE\n";
    return guide;
}

struct WidePage {
    QTemporaryDir dir;
    Desktop d;

    explicit WidePage(int lineLength = 300)
    {
        const QString path = dir.filePath(QStringLiteral("wide.guide"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wideGuide(lineLength));
        file.close();
        d.start(path);
        Desktop::settle();
    }
    PageReach *bar() const { return d.window.pageReach(); }
    PageLabel *page() const { return d.window.pageLabel(); }
    ButtonView *link() const { return d.window.linkButton(0); }
    bool barShown() const { return bar()->isVisible(); }
};

// What the viewer knows of the page's controls: none of it may change when
// the page is moved sideways.
struct ModelPlaces {
    float labelLeft, labelTop, labelWidth, linkLeft, linkTop;
    int scroll;

    explicit ModelPlaces(const MainWindow &w)
        : labelLeft(w.Label1.left()), labelTop(w.Label1.top()), labelWidth(w.Label1.width()),
          linkLeft(w.CmdBtn[0].left()), linkTop(w.CmdBtn[0].top()), scroll(w.sb.value())
    {
    }
    bool operator==(const ModelPlaces &o) const
    {
        return labelLeft == o.labelLeft && labelTop == o.labelTop && labelWidth == o.labelWidth
               && linkLeft == o.linkLeft && linkTop == o.linkTop && scroll == o.scroll;
    }
};

bool inkIn(const QImage &image, const QRect &r)
{
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

// Fault guarded: lines of 300 characters were cut at the window's edge,
// with no way to reach their end.
TEST(PageReach, AWideLineIsReachedWithThePageAndItsButtonsMovingTogether)
{
    WidePage p;
    ASSERT_TRUE(p.barShown());
    const ModelPlaces before(p.d.w);
    EXPECT_EQ(p.bar()->shownWidth(), p.d.window.scrollBar()->x()) << "the page shows up to its scroll bar";
    EXPECT_EQ(p.bar()->maximum(), p.bar()->reach() - p.bar()->shownWidth());
    EXPECT_EQ(p.bar()->geometry().bottom(), p.d.window.clientArea()->height() - 1);
    EXPECT_LE(p.bar()->geometry().right(), p.d.window.scrollBar()->x());
    const int linkX = toPixels(p.d.w.CmdBtn[0].left());
    EXPECT_EQ(p.link()->x(), linkX);
    EXPECT_GT(p.link()->geometry().right(), p.bar()->shownWidth()) << "the link starts out of sight";

    p.bar()->setValue(p.bar()->maximum());
    Desktop::settle();
    const int shift = p.bar()->value();
    EXPECT_EQ(p.link()->x(), linkX - shift);
    EXPECT_LE(p.link()->geometry().right(), p.bar()->shownWidth()) << "the link is in sight";
    for (int cell : {0, 100, 299}) {
        SCOPED_TRACE(cell);
        EXPECT_DOUBLE_EQ(p.page()->x() + p.page()->cellX(cell), PageLabel::kCellPixels * cell - shift);
    }
    // The line's last letters before the link show left of the scroll bar.
    const QImage image = p.page()->grab().toImage();
    const int lastLetter = 300 - 10;
    const QRect cells(QPoint(int(p.page()->cellX(lastLetter - 3)), 0),
                      QPoint(int(p.page()->cellX(lastLetter + 1)) - 1, PageLabel::kLinePixels - 1));
    EXPECT_TRUE(inkIn(image, cells));
    EXPECT_LT(p.page()->x() + cells.right(), p.bar()->shownWidth());

    EXPECT_TRUE(ModelPlaces(p.d.w) == before) << "the viewer's controls keep their places";

    // A new page starts at its left edge; one that fits has no bar.
    p.link()->click();
    Desktop::settle();
    EXPECT_EQ(p.page()->lineText(0), QStringLiteral("short page"));
    EXPECT_FALSE(p.barShown());
    EXPECT_EQ(p.page()->shift(), 0);
    EXPECT_EQ(p.link()->x(), toPixels(p.d.w.CmdBtn[0].left()));
}

// Tab gives the focus to a link out of sight at the line's end: the page
// moves sideways to show it, and back for the one before it.
TEST(PageReach, TabBringsTheFocusedLinkIntoSight)
{
    WidePage p;
    ASSERT_TRUE(p.barShown());
    QTest::keyClick(&p.d.window, Qt::Key_Tab);
    Desktop::settle();
    ASSERT_TRUE(p.link()->hasFocus());
    EXPECT_GT(p.bar()->value(), 0);
    EXPECT_GE(p.link()->x(), 0);
    EXPECT_LE(p.link()->geometry().right(), p.bar()->shownWidth());
}

// Fault guarded: narrowing the window cut short lines too, with no bar.
TEST(PageReach, TheBarComesAndGoesWithTheWindowsWidth)
{
    const struct {
        int innerWidth; // twips
        bool bar;
    } rows[] = {{11835, false}, {6000, true}, {11835, false}};
    WidePage p(80); // 80 cells: 520 pixels
    for (const auto &r : rows) {
        SCOPED_TRACE(r.innerWidth);
        p.d.w.window.setScaleSize(float(r.innerWidth), p.d.w.window.scaleHeight());
        Desktop::settle();
        EXPECT_EQ(p.barShown(), r.bar);
        if (!r.bar) {
            EXPECT_EQ(p.page()->shift(), 0);
        }
    }
}

} // namespace
} // namespace glimmet::qt::test
