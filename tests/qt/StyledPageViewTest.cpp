// The styled page view on the desktop, read back from what it draws: faces
// and pens of the runs, link buttons over their labels, wrapped paragraphs
// reflowing, tab stops and indents in cells, link focus and activation,
// selection, the history keys, tooltips, accessibility and pictures.
#include "StyledPageFixture.h"

#include "platform/qt/FontMapping.h"
#include "platform/qt/StyledPageLayout.h"
#include "platform/qt/StyledPageView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

// QStrings in failure messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace glimmet::qt::test {
namespace {

using guide::StyledAlign;
using guide::StyledLinkKind;
using P = guide::StyledPen::Name;

constexpr int kPad = 4; // the view's gap left of the text

// The second pass picks up events that were posted while the first one was being handled, such as
// a repaint asked for by a resize.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A view of its own, shown, active and holding the keys.
struct Shown {
    StyledPageView view;
    explicit Shown(std::shared_ptr<const guide::StyledPage> page, QSize size = QSize(480, 320))
    {
        // Sized before the page is set, so the page arrives at the width the test asks for.
        view.resize(size);
        view.setPage(std::move(page));
        view.show();
        // Key events and focus need an active window. The result of the wait is dropped here, so a
        // test that depends on focus asserts hasFocus() itself.
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
        view.setFocus();
        settle();
    }
    // Mouse events, pixels and the rectangles from linkRects() are in the viewport's coordinates,
    // while keys are sent to the view itself.
    QWidget *port() { return view.viewport(); }
    QImage shot()
    {
        // Pending scrolls, resizes and repaints are let through first, so that the picture matches
        // the positions a test reads afterwards.
        settle();
        return port()->grab().toImage();
    }
    qreal advance() const { return view.pageLayout().advance(); }
    int rowHeight() const { return view.pageLayout().rowHeight(); }
    // The cell (from the text's left edge) and row of shown-text position pos.
    double cellOf(int pos) const { return (view.pointOf(pos).x() - kPad) / advance(); }
    // Counts from the top of the viewport, not of the page: a scrolled view needs topRow() added
    // to get the page's row.
    int rowOf(int pos) const { return view.pointOf(pos).y() / rowHeight(); }
    // Viewport rectangle of row k from x0 to x1.
    QRect row(int k, int x0 = 0, int x1 = -1) const
    {
        // QRect's two corner points are both inside the rectangle, hence the - 1s: with rows 16
        // pixels high, row 2 covers y 32 to 47. A negative x1 stands for the right edge of the
        // viewport.
        return QRect(QPoint(x0, k * rowHeight()), QPoint(x1 < 0 ? view.viewport()->width() - 1 : x1,
                                                          (k + 1) * rowHeight() - 1));
    }
};

// The limit lies between the text pen and the backgrounds: black is grey 0, while the page's
// 0xAAAAAA is 170 and the selection's 0x6688BB is 132. Neither background counts as ink.
bool dark(QRgb c)
{
    return qGray(c) < 100;
}

// The rectangle is clipped to the image first, so rows partly out of view are counted as far as
// they show, and one wholly outside gives 0.
int inkIn(const QImage &image, const QRect &r)
{
    int n = 0;
    const QRect a = r.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += dark(image.pixel(x, y));
    return n;
}

// The mean x of the ink in the rows [top, bottom] of r.
double inkCentre(const QImage &image, const QRect &r, int top, int bottom)
{
    double sum = 0, weight = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // Weighting by darkness lets the grey edge pixels of smoothed letters pull the centre
            // by fractions of a pixel. The page's grey 170 gives a weight of 85, which falls under
            // the limit of 100 and so adds nothing.
            const double w = 255 - qGray(image.pixel(x, y));
            if (w > 100)
                sum += w * x, weight += w;
        }
    // Rows without ink give -1, which is left of every real x.
    return weight > 0 ? sum / weight : -1;
}

// The longest run of dark pixels along one pixel row of r.
int longestDarkRow(const QImage &image, const QRect &r)
{
    int best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int run = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            // A light pixel starts the count again: dark, dark, light, dark runs 1, 2, 0, 1, and
            // the best stays 2.
            run = dark(image.pixel(x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// The Workbench pen (0-7) nearest to a colour.
int nearestPen(QRgb c)
{
    // The starting distance is above any real one: three channels can differ by at most 3 * 255 =
    // 765.
    int best = 0, bestDistance = 1 << 30;
    for (int pen = 0; pen < 8; ++pen) {
        const QRgb p = penColour(pen).rgb();
        const int d = std::abs(qRed(c) - qRed(p)) + std::abs(qGreen(c) - qGreen(p)) + std::abs(qBlue(c) - qBlue(p));
        // A strict comparison, so when two pens are equally near the lower number wins.
        if (d < bestDistance)
            best = pen, bestDistance = d;
    }
    return best;
}

// Rows of the view that hold ink.
int inkedRows(Shown &s, const QImage &image)
{
    int rows = 0;
    // Counts whole rows; one cut off by the bottom of the image is left out. An image 100 pixels
    // high with rows of 16 gives six rows, up to y 95.
    for (int k = 0; (k + 1) * s.rowHeight() <= image.height(); ++k)
        rows += inkIn(image, s.row(k)) > 0;
    return rows;
}

// --- Faces and pens ---

TEST(StyledPageView, EachStyleIsDrawnInItsOwnFace)
{
    // Letters made of upright strokes, so that a lean or a wider stroke shows clearly in the pixel
    // counts below.
    const QString text = QStringLiteral("IIIIHHHHIIII");
    PageBuilder b;
    b.paragraph({TextRun(text)});
    b.paragraph({TextRun(text).bold()});
    b.paragraph({TextRun(text).italic()});
    b.paragraph({TextRun(text).underline()});
    // Each paragraph is unwrapped and takes one row, so row k shows paragraph k: plain, bold,
    // italic, underlined.
    Shown s(b.done());
    const QImage image = s.shot();
    const int x0 = s.view.pointOf(0).x();
    const int x1 = s.view.pointOf(int(text.size())).x();
    ASSERT_GT(x1 - x0, 60) << "the text was not laid out";
    const auto cells = [&](int k) { return s.row(k, x0, x1); };
    // The plain row is the yardstick for bold, which must have over a fifth more ink: with 100
    // dark pixels here, more than 120. The floor of 50 keeps that ratio from being met by a few
    // stray pixels.
    const int plain = inkIn(image, cells(0));
    ASSERT_GT(plain, 50);

    // A bold run in the bold face: its strokes are wider.
    EXPECT_GT(inkIn(image, cells(1)), plain * 6 / 5) << "bold drawn like plain";
    // QFontInfo tells which font was really matched, where QFont would just repeat what was asked
    // for. A face without a bold style of its own would show up here.
    EXPECT_EQ(QFontInfo([&] { QFont f = pageFont(); f.setBold(true); return f; }()).styleName(), "Bold")
        << "the page face has no bold style of its own here";
    // Italic leans right: the ink of a row's top half stands right of its bottom half's.
    const auto lean = [&](int k) {
        const QRect r = cells(k);
        // The row is split at half its height and the centre of the lower half is taken from that
        // of the upper. Upright strokes give about 0, strokes leaning right a positive number of
        // pixels.
        const int mid = r.top() + s.rowHeight() / 2;
        return inkCentre(image, r, r.top(), mid - 1) - inkCentre(image, r, mid, r.bottom());
    };
    EXPECT_LT(std::abs(lean(0)), 0.25) << "plain text leans";
    EXPECT_GT(lean(2), 0.6) << "italic drawn upright";
    // Underline: one pixel row dark across the whole run.
    EXPECT_LT(longestDarkRow(image, cells(0)), (x1 - x0) / 2);
    // A tenth of the width is allowed to be missing, for gaps at the ends of the run. The plain
    // row above has to stay under half, or this check would prove nothing.
    EXPECT_GE(longestDarkRow(image, cells(3)), (x1 - x0) * 9 / 10) << "no underline";
    // The face is the plain page's fixed-pitch face: bold keeps the cells.
    EXPECT_EQ(s.view.pointOf(int(text.size()) + 1 + int(text.size())).x(), x1) << "bold changed the advance";
}

// Paints each pen once as text and once as background, one paragraph per pen, and reads the
// colours back from the middle of the cells.
TEST(StyledPageView, PensAreTheWorkbenchColours)
{
    const QString block = QString(QChar(0x2588)); // a full block fills its cell with the text pen
    // The colours are written without alpha, so pixels are masked with 0xFFFFFF before they are
    // compared. Named pens and numbered ones are both covered.
    const struct {
        guide::StyledPen pen;
        QRgb colour;
    } cases[] = {
        {{P::Text, 0}, 0x000000},      {{P::Shine, 0}, 0xFFFFFF},     {{P::Shadow, 0}, 0x000000},
        {{P::Fill, 0}, 0x6688BB},      {{P::FillText, 0}, 0x000000},  {{P::Background, 0}, 0xAAAAAA},
        {{P::Highlight, 0}, 0xFFFFFF}, {{P::Number, 1}, 0x000000},    {{P::Number, 3}, 0x6688BB},
        {{P::Number, 4}, 0x999999},    {{P::Number, 5}, 0xBBBBBB},    {{P::Number, 6}, 0xBBAA99},
        {{P::Number, 7}, 0xFFBBAA},
    };
    PageBuilder b;
    for (const auto &c : cases) {
        // The pen as text on the page, then as the background of a blank.
        TextRun fg(block + block);
        // Set on the run directly, since the table holds whole pens while the fg() setter takes a
        // name and a number.
        fg.run.fg = c.pen;
        TextRun bg(QStringLiteral("  "));
        bg.run.bg = c.pen;
        // Each paragraph is five characters: two blocks at 0 and 1, a plain blank at 2, and two
        // coloured blanks at 3 and 4. The positions read below rest on this.
        b.paragraph({fg, TextRun(" "), bg});
    }
    // The view has to be tall enough to show all 13 rows unscrolled, because row k is looked for
    // at k * rowHeight().
    Shown s(b.done(), QSize(200, 400));
    const QImage image = s.shot();
    // This point lies in the gap left of the text, where no run paints its own background.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xAAAAAAu) << "the page is not pen 0";
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        // Five characters and a line break per paragraph put case k at position 6 * k of the shown
        // text.
        const int start = s.view.pageLayout().paragraphStart(int(k));
        const int y = int(k) * s.rowHeight() + s.rowHeight() / 2;
        // Halfway along the pair of cells, so a rounded cell edge cannot put the sample into a
        // neighbouring run.
        const int fgX = (s.view.pointOf(start).x() + s.view.pointOf(start + 2).x()) / 2;
        const int bgX = (s.view.pointOf(start + 3).x() + s.view.pointOf(start + 5).x()) / 2;
        // Letters are smoothed at their edges: the text is the pen nearest to it.
        EXPECT_EQ(nearestPen(image.pixel(fgX, y)), nearestPen(cases[k].colour)) << "text pen";
        EXPECT_EQ(image.pixel(bgX, y) & 0xFFFFFF, cases[k].colour) << "background pen";
        // Whole rows: rows of one background pen join without stripes.
        EXPECT_EQ(image.pixel(bgX, int(k) * s.rowHeight()) & 0xFFFFFF, cases[k].colour) << "row's top";
        EXPECT_EQ(image.pixel(bgX, int(k + 1) * s.rowHeight() - 1) & 0xFFFFFF, cases[k].colour) << "row's bottom";
    }
}

// --- Links ---

TEST(StyledPageView, LinkIsARaisedButtonOverItsLabel)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral("Here"), QStringLiteral("there"));
    // In the shown text the label stands at positions 4 to 7, so its button should reach from the
    // x of 4 to the x of 8.
    b.paragraph({TextRun("see "), TextRun("Here").link(k), TextRun(" now")});
    Shown s(b.done());
    const QImage image = s.shot();
    const std::vector<QRect> rects = s.view.linkRects(k);
    // A label on one row has one rectangle; a label running over several rows has one for each.
    ASSERT_EQ(rects.size(), 1u);
    const QRect r = rects[0];
    // The label's four cells, the whole row high.
    EXPECT_NEAR(r.left(), s.view.pointOf(4).x(), 1);
    // QRect::right() is the last pixel inside, so 1 is added to compare it with the start of the
    // next cell.
    EXPECT_NEAR(r.right() + 1, s.view.pointOf(8).x(), 1);
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(r.height(), s.rowHeight());
    const int midX = r.center().x();
    const int midY = r.center().y();
    // The raised look comes from the edges: white at the top and left, black at the bottom and
    // right. Each is sampled at its middle, away from the corners.
    EXPECT_EQ(image.pixel(midX, r.top()) & 0xFFFFFF, 0xFFFFFFu) << "top edge not light";
    EXPECT_EQ(image.pixel(r.left(), midY) & 0xFFFFFF, 0xFFFFFFu) << "left edge not light";
    EXPECT_EQ(image.pixel(midX, r.bottom()) & 0xFFFFFF, 0x000000u) << "bottom edge not dark";
    EXPECT_EQ(image.pixel(r.right(), midY) & 0xFFFFFF, 0x000000u) << "right edge not dark";
    // Two pixels to either side the page's own grey must be back, which shows that the button does
    // not spill over its label.
    EXPECT_EQ(image.pixel(r.left() - 2, midY) & 0xFFFFFF, 0xAAAAAAu) << "a frame outside the label";
    EXPECT_EQ(image.pixel(r.right() + 2, midY) & 0xFFFFFF, 0xAAAAAAu) << "a frame outside the label";
    // One pixel is taken off each side, as the dark bottom and right edges would otherwise be
    // counted as ink of the label.
    EXPECT_GT(inkIn(image, r.adjusted(1, 1, -1, -1)), 10) << "the label is not drawn inside";
}

// Draws the same page with and without link focus and compares the two pictures pixel by pixel, so
// anything else that changes with the focus is caught too.
TEST(StyledPageView, FocusFrameStandsInsideTheFocusedButton)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral(" Contents "), QStringLiteral("toc"));
    b.paragraph({TextRun("go to "), TextRun(" Contents ").link(k)});
    Shown s(b.done());
    // A window that did not get the keyboard focus fails here, before its pictures are compared.
    ASSERT_TRUE(s.view.hasFocus());
    s.view.focusLink(k);
    const QImage focused = s.shot();
    // -1 takes the focus off the links while the view itself keeps the keys.
    s.view.focusLink(-1);
    const QImage unfocused = s.shot();
    // The frame is expected two pixels in from the button's edge. For a button covering x 0 to 79
    // and y 0 to 15, that is the ring at x 2 and 77, y 2 and 13.
    const QRect inside = s.view.linkRects(k)[0].adjusted(2, 2, -2, -2);
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            ++changed;
            // On the ring means inside the inset rectangle but not inside the same rectangle
            // shrunk by one more pixel.
            const bool onFrame = inside.contains(x, y) && !inside.adjusted(1, 1, -1, -1).contains(x, y);
            EXPECT_TRUE(onFrame) << "focus drawn at " << x << "," << y;
        }
    // Not every pixel of the ring has to differ, so a dotted frame passes as well as a solid one.
    EXPECT_GT(changed, 10) << "no focus frame";
}

// A page of links far apart: Tab and Shift+Tab go from one to the next and
// bring it into view.
std::shared_ptr<const guide::StyledPage> farLinks()
{
    // The links end up in rows 0, 101 and 102, with 100 plain lines between the first and the
    // second.
    PageBuilder b;
    const int a = b.link(QStringLiteral("first"), QStringLiteral("a"));
    const int m = b.link(QStringLiteral("second"), QStringLiteral("b"));
    const int z = b.link(QStringLiteral("third"), QStringLiteral("c"));
    b.paragraph({TextRun("first").link(a)});
    for (int i = 0; i < 100; ++i)
        b.paragraph(QStringLiteral("line %1").arg(i));
    b.paragraph({TextRun("the "), TextRun("second").link(m)});
    b.paragraph({TextRun("third").link(z)});
    return b.done();
}

// Walks the focus forwards and back through the links and off both ends. Each step starts from
// where the one before left the focus and the scroll position, so their order matters.
TEST(StyledPageView, TabMovesFromLinkToLinkIntoView)
{
    Shown s(farLinks(), QSize(300, 200));
    // The whole button has to be visible, not just a part of it. A link without rectangles counts
    // as out of view, which also guards rects[0].
    const auto inView = [&](int link) {
        const std::vector<QRect> rects = s.view.linkRects(link);
        return !rects.empty() && s.port()->rect().contains(rects[0]);
    };
    QTest::keyClick(&s.view, Qt::Key_Tab);
    EXPECT_EQ(s.view.focusedLink(), 0);
    QTest::keyClick(&s.view, Qt::Key_Tab);
    EXPECT_EQ(s.view.focusedLink(), 1);
    // The second link is in row 101 and a view 200 pixels high shows few rows, so the top row must
    // have moved far down.
    EXPECT_GT(s.view.topRow(), 50) << "the second link was not scrolled to";
    EXPECT_TRUE(inView(1));
    // Drawn where it now stands: its button's edges are there.
    const QImage image = s.shot();
    const QRect r = s.view.linkRects(1)[0];
    EXPECT_EQ(image.pixel(r.center().x(), r.top()) & 0xFFFFFF, 0xFFFFFFu);
    // Going back can arrive as Key_Backtab or as Key_Tab with Shift held; this test sends one of
    // each.
    QTest::keyClick(&s.view, Qt::Key_Backtab);
    EXPECT_EQ(s.view.focusedLink(), 0);
    EXPECT_EQ(s.view.topRow(), 0);
    EXPECT_TRUE(inView(0));
    QTest::keyClick(&s.view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(s.view.focusedLink(), -1) << "before the first link the focus leaves the links";
    // Straight to the last link, so that the next Tab has nowhere further to go.
    s.view.focusLink(2);
    EXPECT_TRUE(inView(2));
    QTest::keyClick(&s.view, Qt::Key_Tab);
    EXPECT_EQ(s.view.focusedLink(), -1) << "past the last link the focus leaves the links";
}

TEST(StyledPageView, TabFromNoFocusStartsAtTheTopOfTheView)
{
    Shown s(farLinks(), QSize(300, 200));
    // With row 60 at the top, link 0 lies above the view and links 1 and 2 below it, so the search
    // must begin at the visible rows and not at the page's start.
    s.view.verticalScrollBar()->setValue(60);
    QTest::keyClick(&s.view, Qt::Key_Tab);
    EXPECT_EQ(s.view.focusedLink(), 1) << "the link above the view came first";
    s.view.focusLink(-1);
    s.view.verticalScrollBar()->setValue(0);
    // At the top of the page link 0 is the one in view. Going backwards must pick it rather than
    // wrap round to the last link.
    QTest::keyClick(&s.view, Qt::Key_Backtab);
    EXPECT_EQ(s.view.focusedLink(), 0) << "a link below the view came first";
    EXPECT_EQ(s.view.topRow(), 0);
}

// Buttons are found by position in their paragraph: one paragraph of many
// links (a node of nothing but links) draws and hits each where it stands.
TEST(StyledPageView, ManyLinksInOneParagraph)
{
    PageBuilder b;
    std::vector<TextRun> runs;
    for (int i = 0; i < 5000; ++i) {
        const QString label = QStringLiteral("L%1").arg(i);
        // Label and target are the same text, and the link is added just before its run, so link i
        // belongs to label i.
        runs.push_back(TextRun(label).link(b.link(label, label)));
        runs.push_back(TextRun(" "));
    }
    // An initializer list cannot be filled in a loop, so the paragraph is added empty and its runs
    // are appended through the reference.
    guide::StyledParagraph &par = b.paragraph(std::initializer_list<TextRun>{}, true);
    for (const TextRun &r : runs)
        par.runs.push_back(r.run);
    Shown s(b.done(), QSize(300, 200));
    // The first two links, one in the middle and the last: a button shifted or lost along the way
    // would show at the later ones.
    for (int k : {0, 1, 2500, 4999}) {
        SCOPED_TRACE(k);
        s.view.focusLink(k);
        const std::vector<QRect> rects = s.view.linkRects(k);
        // The labels hold no blank, so wrapping moves a label to the next row whole and leaves it
        // one rectangle.
        ASSERT_EQ(rects.size(), 1u);
        const QRect r = rects[0];
        // Being in view is the work of focusLink(); the click point and the pixels below are of
        // use only then.
        ASSERT_TRUE(s.port()->rect().contains(r));
        EXPECT_EQ(s.view.linkAt(r.center()), k);
        EXPECT_EQ(s.view.linkAt(r.topRight() + QPoint(4, 4)), -1) << "the blank after a label is a link";
        const QImage image = s.shot();
        EXPECT_EQ(image.pixel(r.center().x(), r.top()) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(image.pixel(r.right(), r.center().y()) & 0xFFFFFF, 0x000000u);
    }
}

// A paragraph of 200,000 links laid out whole froze the view for seconds;
// laid out in pieces, the links, their buttons, the selection and copying
// must stay right where a label runs over from one piece into the next (a
// label of 10,000 units without a blank is cut inside).
TEST(StyledPageView, HugeParagraphOfLinksIsRightAcrossItsPieces)
{
    // Stays usable while the loop adds links, because link() appends to the page's links and not
    // to its paragraphs.
    PageBuilder b;
    guide::StyledParagraph &par = b.paragraph(std::initializer_list<TextRun>{}, true);
    const int count = 200000;
    const int longLink = 150000;
    const QString longLabel(10000, QLatin1Char('x'));
    // One label in the middle is 10,000 characters without a blank, so it cannot be kept whole by
    // breaking at a word.
    for (int i = 0; i < count; ++i) {
        const QString label = i == longLink ? longLabel : QStringLiteral("L%1").arg(i);
        par.runs.push_back(TextRun(label).link(b.link(label, label)).run);
        par.runs.push_back(TextRun(" ").run);
    }
    Shown s(b.done(), QSize(300, 200));
    (void)s.shot();
    const StyledPageLayout &l = s.view.pageLayout();
    // The page holds one paragraph, yet the layout counts more: its paragraph numbers stand for
    // pieces once a paragraph is cut.
    ASSERT_GT(l.paragraphCount(), 2);
    EXPECT_FALSE(l.isLaidOut(l.paragraphCount() - 1)) << "the whole paragraph was laid out to show its top";

    // Tab goes on from a link far down to the next, into view, drawn there.
    s.view.focusLink(199990);
    QTest::keyClick(&s.view, Qt::Key_Tab);
    ASSERT_EQ(s.view.focusedLink(), 199991);
    const std::vector<QRect> far = s.view.linkRects(199991);
    ASSERT_EQ(far.size(), 1u);
    ASSERT_TRUE(s.port()->rect().contains(far[0]));
    EXPECT_EQ(s.view.linkAt(far[0].center()), 199991);
    // Moving the focus from link to link must not leave anything selected.
    EXPECT_EQ(s.view.selectedText(), "");
    // The label is seven characters long; the blank in the search text is not part of the
    // selection.
    s.view.setSelection(s.view.page()->shownText().indexOf(QLatin1String("L199991 ")), 7);
    EXPECT_EQ(s.view.selectedText(), "L199991");
    EXPECT_EQ(s.shot().pixel(far[0].center().x(), far[0].top()) & 0xFFFFFF, 0xFFFFFFu);

    // The long label: one button a row, row after row, its cells all there.
    const auto span = l.linkSpan(longLink);
    ASSERT_TRUE(span);
    // The span names the piece the label starts in and the offset inside that piece. Adding the
    // piece's own start gives a position in the whole shown text.
    const int labelStart = l.paragraphStart(span->paragraph) + span->start;
    int cut = -1; // a piece's start inside the label
    // Looks for the first later piece that starts before the label's end. The label's first piece
    // is skipped, as its start is not after the label's. If there is none, cut stays -1 and the
    // assertion below stops the test.
    for (int p = span->paragraph + 1; p < l.paragraphCount() && cut < 0; ++p)
        if (l.paragraphStart(p) < labelStart + longLabel.size())
            cut = l.paragraphStart(p);
    ASSERT_GT(cut, labelStart) << "the label was not cut";
    s.view.focusLink(longLink);
    const std::vector<QRect> rects = s.view.linkRects(longLink);
    ASSERT_GT(rects.size(), 2u);
    double cells = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        // The widths of all rows, in cells, must add up to the label's length. Each rectangle is
        // rounded to whole pixels, so about one cell a row is allowed.
        cells += rects[i].width() / s.advance();
        if (i > 0) {
            EXPECT_EQ(rects[i].top(), rects[i - 1].top() + s.rowHeight()) << "row " << i;
        }
    }
    EXPECT_NEAR(cells, longLabel.size(), rects.size() + 1.0);

    // Around the cut: positions, hits, the drawn selection and the copy.
    s.view.setSelection(cut - 5, 10);
    const QPoint before = s.view.pointOf(cut - 1);
    const QPoint after = s.view.pointOf(cut);
    EXPECT_EQ(after.y(), before.y() + s.rowHeight()) << "the next piece does not start the next row";
    // A new piece starts at the left edge of the text, which moves with the sideways scroll;
    // pointOf() gives viewport coordinates.
    EXPECT_EQ(after.x(), kPad - s.view.horizontalScrollBar()->value());
    // Half a cell and half a row in, so that the point hits the character itself and not the
    // border to its neighbour.
    const QPoint inAfter = after + QPoint(int(s.advance() / 2), s.rowHeight() / 2);
    const QPoint inBefore = before + QPoint(int(s.advance() / 2), s.rowHeight() / 2);
    ASSERT_TRUE(s.port()->rect().contains(inAfter));
    ASSERT_TRUE(s.port()->rect().contains(inBefore));
    EXPECT_EQ(s.view.linkAt(inAfter), longLink);
    EXPECT_EQ(s.view.linkAt(inBefore), longLink);
    const QImage image = s.shot();
    // Sampled one pixel below the row's top, under the button's white edge and above the low
    // letter x, where the background shows. Pen 3 is the selection's background.
    EXPECT_EQ(nearestPen(image.pixel(inBefore.x(), before.y() + 1)), 3) << "not drawn selected before the cut";
    EXPECT_EQ(nearestPen(image.pixel(inAfter.x(), after.y() + 1)), 3) << "not drawn selected after the cut";
    EXPECT_EQ(s.view.selectedText(), QString(10, QLatin1Char('x')));
    QTest::keyClick(&s.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString(10, QLatin1Char('x')));

    // Assistive technology finds the button on both sides of the cut.
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(&s.view);
    ASSERT_NE(page, nullptr);
    for (const QPoint &at : {inBefore, inAfter}) {
        const QPoint global = s.port()->mapToGlobal(at);
        // Both points must give the very same object, so a label cut in two is still one button to
        // a screen reader.
        EXPECT_EQ(page->childAt(global.x(), global.y()), page->child(longLink));
    }
}

// An unwrapped paragraph of many lines, long enough to be laid out in
// pieces, must show as it did whole: one row a line, each line from the
// indent, its line breaks kept in the shown and copied text.
TEST(StyledPageView, LongUnwrappedParagraphKeepsItsRows)
{
    PageBuilder b;
    QString text;
    const int lines = 1500;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1 line %2").arg(i % 2 ? QStringLiteral("odd") : QStringLiteral("even")).arg(i, 4, 10, QLatin1Char('0')) + QLatin1Char('\n');
    // A break at the very end would open one more, empty row and spoil the count of 1500.
    text.chop(1);
    ASSERT_GT(text.size(), StyledPageLayout::kLongParagraph);
    b.paragraph(text).indent = 2;
    Shown s(b.done(), QSize(300, 200));
    const StyledPageLayout &l = s.view.pageLayout();
    ASSERT_GT(l.paragraphCount(), 1);
    EXPECT_EQ(s.view.rowCount(), lines);
    const QString shown = s.view.page()->shownText();
    for (int p = 1; p < l.paragraphCount(); ++p) {
        SCOPED_TRACE(p);
        const int at = l.paragraphStart(p);
        // The breaks before a position give the number of its line, and since nothing wraps, also
        // its row on the page.
        const int line = int(shown.left(at).count(QLatin1Char('\n')));
        ASSERT_EQ(shown[at - 1], QLatin1Char('\n')) << "a piece that does not start a line";
        // Selects four characters on each side of the cut. This also scrolls the place into view
        // before its rows and cells are read.
        s.view.setSelection(at - 4, 8);
        EXPECT_EQ(s.view.selectedText(), shown.mid(at - 4, 8));
        // rowOf() counts from the top of the view, so the scrolled rows are added back.
        EXPECT_EQ(s.rowOf(at) + s.view.topRow(), line);
        // The paragraph's indent of two cells must hold for a piece's first line too, not just for
        // the start of the paragraph.
        EXPECT_NEAR(s.cellOf(at), 2, 0.5);
        EXPECT_EQ(s.rowOf(at - 1) + 1, s.rowOf(at));
    }
    // Scrolling to the end makes the view need its last pieces. A row count guessed for them
    // earlier has to agree with the real one.
    s.view.verticalScrollBar()->setValue(s.view.verticalScrollBar()->maximum());
    EXPECT_EQ(s.view.rowCount(), lines) << "laying out the last pieces changed the rows";
}

// A piece cut inside a surrogate pair or before a combining mark would
// draw broken characters at its edges; the pieces must join to the text.
TEST(StyledPageView, LongParagraphIsCutBetweenCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");     // one character, two units
    const QString accented = QString::fromUtf8("e\xCC\x81");          // e and a combining acute
    const QString blankless = QString::fromUtf8("ab");
    for (const QString &unit : {emoji, accented, blankless}) {
        SCOPED_TRACE(unit.toStdString());
        PageBuilder b;
        // One unit first, so that a cut at an even unit falls inside.
        b.paragraph(QLatin1Char('a') + unit.repeated(StyledPageLayout::kLongParagraph), true);
        Shown s(b.done(), QSize(300, 200));
        const StyledPageLayout &l = s.view.pageLayout();
        ASSERT_GT(l.paragraphCount(), 1);
        // Rebuilds the text from the pieces, so that a lost, doubled or added character would
        // show.
        QString joined;
        for (int p = 0; p < l.paragraphCount(); ++p) {
            const QString &piece = l.paragraphText(p);
            ASSERT_FALSE(piece.isEmpty());
            // A piece beginning with the second half of a pair or with a combining mark means that
            // the cut went through a character.
            EXPECT_FALSE(piece.front().isLowSurrogate() || piece.front().isMark()) << "piece " << p;
            EXPECT_LE(piece.size(), StyledPageLayout::kPiece);
            // Each piece starts exactly where the joined text so far ends: no gap, no overlap and
            // no separator between pieces.
            EXPECT_EQ(l.paragraphStart(p), joined.size());
            joined += piece;
        }
        EXPECT_EQ(joined, s.view.page()->shownText());
    }
}

// Runs each way of following a link against the number of signals it should send, with the ways
// that must send none beside them.
TEST(StyledPageView, ClicksEnterAndSpaceFollowLinks)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral("Here"), QStringLiteral("there"));
    b.paragraph({TextRun("see "), TextRun("Here").link(k), TextRun(" now")});
    b.paragraph(QStringLiteral("plain text"));
    Shown s(b.done());
    const QPoint onLink = s.view.linkRects(k)[0].center();
    // The counted text is 15 characters long, so this is position 15, the a of "plain" in the
    // second paragraph. The offset moves the point inside the cell.
    const QPoint onText = s.view.pointOf(int(QStringLiteral("see Here now\npl").size())) + QPoint(2, 5);
    const struct {
        const char *what;
        std::function<void()> act;
        int expected; // times linkActivated
    } cases[] = {
        {"a click on the link", [&] { QTest::mouseClick(s.port(), Qt::LeftButton, {}, onLink); }, 1},
        {"a click on plain text", [&] { QTest::mouseClick(s.port(), Qt::LeftButton, {}, onText); }, 0},
        {"pressed on the link, released off it",
         [&] {
             QTest::mousePress(s.port(), Qt::LeftButton, {}, onLink);
             QTest::mouseRelease(s.port(), Qt::LeftButton, {}, onText);
         },
         0},
        {"Enter on the focused link", [&] { s.view.focusLink(k), QTest::keyClick(&s.view, Qt::Key_Return); }, 1},
        {"Space on the focused link", [&] { s.view.focusLink(k), QTest::keyClick(&s.view, Qt::Key_Space); }, 1},
        {"Enter with no link focused", [&] { s.view.focusLink(-1), QTest::keyClick(&s.view, Qt::Key_Return); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new spy for each case, so the count starts at 0 whatever the cases before sent.
        QSignalSpy spy(&s.view, &StyledPageView::linkActivated);
        c.act();
        // Has to stop the test when the count is wrong, because the line below reads the first
        // signal.
        ASSERT_EQ(spy.count(), c.expected);
        if (c.expected) {
            EXPECT_EQ(spy.at(0).at(0).toInt(), k);
        }
    }
}

// The tip is checked twice: as the text the view works out, and as what Qt shows when the mouse
// rests on the button.
TEST(StyledPageView, HoverShowsTheTarget)
{
    PageBuilder b;
    const int node = b.link(QStringLiteral("a"), QStringLiteral("other.guide/main"), StyledLinkKind::Link, 12);
    const int plain = b.link(QStringLiteral("b"), QStringLiteral("intro"));
    const int command = b.link(QStringLiteral("c"), QStringLiteral("dir sys:"), StyledLinkKind::System);
    const int beep = b.link(QStringLiteral("d"), QString(), StyledLinkKind::Beep);
    b.paragraph({TextRun("a").link(node), TextRun(" "), TextRun("b").link(plain),
                 TextRun(" "), TextRun("c").link(command), TextRun(" "),
                 TextRun("d").link(beep)});
    Shown s(b.done());
    const struct {
        int link;
        const char *tip;
    } cases[] = {{node, "other.guide/main, line 12"}, {plain, "intro"}, {command, "dir sys:"}, {beep, "beep"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(s.view.linkToolTip(c.link), QString::fromUtf8(c.tip));
        const QPoint at = s.view.linkRects(c.link)[0].center();
        EXPECT_EQ(s.view.linkAt(at), c.link);
        // Sent straight to the viewport, which spares the wait for the hover delay. The event
        // carries the point both in the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, s.port()->mapToGlobal(at));
        QApplication::sendEvent(s.port(), &help);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip));
    }
    EXPECT_EQ(s.view.linkAt(QPoint(5, 200)), -1) << "a link below the page";
}

// --- Wrapping, alignment, indents, tabs ---

TEST(StyledPageView, WrappedParagraphReflowsOnResize)
{
    // The same 60 words are used wrapped and unwrapped. Trimming takes blanks off the end, so
    // positions in words still match those in the paragraph.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    PageBuilder b;
    b.paragraph(words.trimmed(), true);
    b.paragraph(words.trimmed(), false);
    Shown s(b.done(), QSize(480, 400));
    const int wide = s.view.paragraphRows(0);
    EXPECT_GT(wide, 2);
    // The extra row is the unwrapped second paragraph. The view is tall enough to show all rows,
    // so drawn and counted rows can be compared.
    EXPECT_EQ(inkedRows(s, s.shot()), wide + 1) << "the rows drawn are not the rows counted";
    EXPECT_GT(s.view.horizontalScrollBar()->maximum(), 0) << "the unwrapped line does not scroll sideways";

    s.view.resize(240, 400);
    const int narrow = s.view.paragraphRows(0);
    // Half the width needs about twice the rows. One less is accepted, since the last row may have
    // been mostly empty: 4 rows must become at least 7.
    EXPECT_GE(narrow, wide * 2 - 1) << "no reflow at half the width";
    const QImage image = s.shot();
    EXPECT_EQ(inkedRows(s, image), narrow + 1);
    EXPECT_EQ(s.view.paragraphRows(1), 1) << "the unwrapped paragraph wrapped";
    // Rows break between words and keep inside the view.
    const QTextLayout *l = const_cast<StyledPageLayout &>(s.view.pageLayout()).layout(0);
    // Starts at the second row, as nothing stands before the first. The character ahead of each
    // row's start has to be the blank it was broken at.
    for (int i = 1; i < l->lineCount(); ++i)
        EXPECT_EQ(words[l->lineAt(i).textStart() - 1], QLatin1Char(' ')) << "row " << i << " breaks a word";
    // Looks at the strip as wide as the gap at the right edge, which the text must leave free of
    // ink.
    for (int k = 0; k < narrow; ++k)
        EXPECT_EQ(inkIn(image, QRect(s.port()->width() - kPad, k * s.rowHeight(), kPad, s.rowHeight())), 0)
            << "row " << k << " runs past the edge";

    // Back at the first width the count must be the first one again, so nothing of the narrow
    // layout may be kept.
    s.view.resize(480, 400);
    EXPECT_EQ(s.view.paragraphRows(0), wide) << "widening does not reflow back";

    // Scrolled to the wrapped paragraph's last row, a wider view keeps
    // that paragraph at the top rather than a row past its end.
    PageBuilder more;
    more.paragraph(words.trimmed(), true);
    for (int i = 0; i < 40; ++i)
        more.paragraph(QStringLiteral("after %1").arg(i));
    s.view.setPage(more.done());
    // The same narrow width as before but a lower view, so that the page is long enough to scroll.
    s.view.resize(240, 120);
    ASSERT_EQ(s.view.paragraphRows(0), narrow);
    // The paragraph's rows are 0 to narrow - 1, so this puts its last row at the top of the view.
    s.view.verticalScrollBar()->setValue(narrow - 1);
    ASSERT_EQ(s.view.topRow(), narrow - 1);
    s.view.resize(480, 120);
    EXPECT_EQ(s.view.topRow(), wide - 1) << "the top went past the paragraph";
}

// Lays out one paragraph per case and reads the cell and row at which one character stands.
TEST(StyledPageView, TabStopsAndIndentsCountCells)
{
    // In "a\tb\tc" position 4 is the c. With tabs every 3 cells, b stands at 3 and c at 6. With
    // one stop at 6 and tabs every 4, b stands at 6 and c at 8, the next multiple of 4. An entry
    // that is no number, like "x", is passed over.
    const struct {
        const char *what;
        QString text;
        int tabSize;
        std::vector<QString> tabs;
        int indent, firstIndent;
        int pos;      // a position in the text
        double cell;  // the cell it stands at
        int row;
    } cases[] = {
        {"a tab every 8", QStringLiteral("a\tb"), 8, {}, 0, 0, 2, 8, 0},
        {"a tab every @tab", QStringLiteral("a\tb\tc"), 3, {}, 0, 0, 4, 6, 0},
        {"settabs stops", QStringLiteral("a\tb\tc"), 8, {QStringLiteral("6"), QStringLiteral("20")}, 0, 0, 4, 20, 0},
        {"settabs stops as written, out of order", QStringLiteral("a\tb"), 8,
         {QStringLiteral("20"), QStringLiteral("x"), QStringLiteral("6")}, 0, 0, 2, 6, 0},
        {"left indent", QStringLiteral("ab"), 8, {}, 4, 0, 0, 4, 0},
        {"first line's indent adds to it", QStringLiteral("ab"), 8, {}, 4, 2, 0, 6, 0},
        {"a negative first indent", QStringLiteral("ab"), 8, {}, 4, -3, 0, 1, 0},
        {"tab stops count from the left edge", QStringLiteral("a\tb"), 8, {}, 3, 0, 2, 8, 0},
        {"also with a first line's indent", QStringLiteral("a\tb"), 8, {}, 2, 1, 2, 8, 0},
        {"settabs stops from the left edge", QStringLiteral("a\tb\tc"), 8,
         {QStringLiteral("6"), QStringLiteral("10")}, 3, 0, 4, 10, 0},
        {"past the last settabs stop, every @tab", QStringLiteral("a\tb\tc"), 4, {QStringLiteral("6")}, 0, 0, 4, 8, 0},
        // Numbers out of reason overflowed the indent sum and laid the
        // page out millions of pixels wide.
        {"an indent out of reason", QStringLiteral("ab"), 8, {}, INT_MAX, INT_MAX, 0, 1000, 0},
        {"a tab stop out of reason", QStringLiteral("a\tb"), 8, {QStringLiteral("999999999")}, 0, 0, 2, 1000, 0},
        {"a line break starts a row at the indent", QStringLiteral("ab\ncd"), 8, {}, 2, 3, 3, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageBuilder b;
        // Set on the page and not on the paragraph: the tab size holds for the whole page, while
        // the listed stops belong to one paragraph.
        b.page().tabSize = c.tabSize;
        guide::StyledParagraph &par = b.paragraph(c.text);
        par.tabs = c.tabs;
        par.indent = c.indent;
        par.firstIndent = c.firstIndent;
        Shown s(b.done());
        // A fifth of a cell is allowed because pointOf() gives whole pixels while the advance may
        // be a fraction.
        EXPECT_NEAR(s.cellOf(c.pos), c.cell, 0.2);
        EXPECT_EQ(s.rowOf(c.pos), c.row);
    }
}

// The first indent is added to the left indent for the first row alone: 4 + 2 = 6, and 4 for each
// row that wrapping makes.
TEST(StyledPageView, WrappedRowsAfterTheFirstStartAtTheIndent)
{
    PageBuilder b;
    guide::StyledParagraph &par = b.paragraph(QStringLiteral("one two three four five six seven eight nine ten "
                                                             "eleven twelve thirteen fourteen fifteen sixteen"),
                                              true);
    par.indent = 4;
    par.firstIndent = 2;
    Shown s(b.done(), QSize(200, 300));
    ASSERT_GT(s.view.paragraphRows(0), 2);
    // layout() cannot be called on a const layout, hence the cast; the test reads the row starts
    // from it.
    const QTextLayout *l = const_cast<StyledPageLayout &>(s.view.pageLayout()).layout(0);
    EXPECT_NEAR(s.cellOf(0), 6, 0.2);
    for (int i = 1; i < l->lineCount(); ++i)
        EXPECT_NEAR(s.cellOf(l->lineAt(i).textStart()), 4, 0.2) << "row " << i;
}

TEST(StyledPageView, AlignmentPlacesTheParagraphInTheWidth)
{
    PageBuilder b;
    b.paragraph(QStringLiteral("left")).align = StyledAlign::Left;
    b.paragraph(QStringLiteral("centre")).align = StyledAlign::Center;
    b.paragraph(QStringLiteral("right")).align = StyledAlign::Right;
    b.paragraph(QStringLiteral("a long wrapped right-aligned paragraph of several words"), true).align =
        StyledAlign::Right;
    b.paragraph(QStringLiteral("an unwrapped right-aligned line much wider than the view is")).align =
        StyledAlign::Right;
    Shown s(b.done(), QSize(240, 300));
    const int left = kPad;
    // The text keeps the same gap at the right edge as at the left, so alignment works between
    // these two limits.
    const int right = s.port()->width() - kPad;
    const StyledPageLayout &l = s.view.pageLayout();
    // Turns an offset inside paragraph p into an x in the viewport, by way of its position in the
    // whole shown text.
    const auto x = [&](int p, int local) { return s.view.pointOf(l.paragraphStart(p) + local).x(); };
    EXPECT_NEAR(x(0, 0), left, 1);
    // Compares the middle of the six letters with the middle of the text area. One cell of
    // difference is allowed, so centring on whole cells would pass too.
    EXPECT_NEAR((x(1, 0) + x(1, 6)) / 2.0, (left + right) / 2.0, s.advance());
    // Position 5 is just behind the last letter of "right", which is where the right edge should
    // be.
    EXPECT_NEAR(x(2, 5), right, 1);
    // Each wrapped row ends at the right edge (its breaking blank aside).
    const QTextLayout *wrapped = const_cast<StyledPageLayout &>(l).layout(3);
    ASSERT_GT(wrapped->lineCount(), 1);
    const QString &text = l.paragraphText(3);
    for (int i = 0; i < wrapped->lineCount(); ++i) {
        const QTextLine line = wrapped->lineAt(i);
        int end = line.textStart() + line.textLength();
        // The blank a row was broken at still belongs to that row but does not count for its
        // alignment, so the end is moved back to the last letter.
        while (end > line.textStart() && text[end - 1] == QLatin1Char(' '))
            --end;
        EXPECT_NEAR(x(3, end), right, 1) << "row " << i;
    }
    // Wider than the view, a line starts at the left edge and scrolls
    // sideways, rather than being cut off on the left.
    EXPECT_GE(x(4, 0), left);
    EXPECT_GT(s.view.horizontalScrollBar()->maximum(), 0);
}

// --- Selection ---

TEST(StyledPageView, SetSelectionSelectsAndScrollsIntoView)
{
    PageBuilder b;
    for (int i = 0; i < 200; ++i)
        b.paragraph(QStringLiteral("line %1 of the page").arg(i));
    Shown s(b.done(), QSize(300, 200));
    // Made after the page is shown, so signals sent while opening it are not counted.
    QSignalSpy reported(&s.view, &StyledPageView::selectionChanged);
    const QString shown = s.view.page()->shownText();
    // Adding 5 skips "line " and lands on the number, so the selection of three is just "150".
    const int at = int(shown.indexOf(QLatin1String("line 150 "))) + 5;
    s.view.setSelection(at, 3);
    EXPECT_EQ(s.view.selectionStart(), at);
    EXPECT_EQ(s.view.selectionLength(), 3);
    EXPECT_EQ(s.view.selectedText(), "150");
    EXPECT_EQ(reported.count(), 0) << "a selection set by the window is reported back";
    const QPoint p = s.view.pointOf(at);
    ASSERT_TRUE(s.port()->rect().contains(p + QPoint(1, s.rowHeight() / 2))) << "the match is not in view";
    // Drawn selected: pen 3 behind it.
    const QImage image = s.shot();
    const int midX = (p.x() + s.view.pointOf(at + 3).x()) / 2;
    // The first and last pixel row of the selected line: the selection has to fill the whole
    // height, so that selected rows join.
    for (int y : {p.y(), p.y() + s.rowHeight() - 1})
        EXPECT_EQ(image.pixel(midX, y) & 0xFFFFFF, 0x6688BBu) << "the selection's row at " << y;
    // The character behind the number is a blank, so the page's grey shows there unless the
    // selection runs too far.
    EXPECT_EQ(image.pixel(s.view.pointOf(at + 3).x() + 2, p.y() + 2) & 0xFFFFFF, 0xAAAAAAu)
        << "selected past the match";
    // Clamped to the text; a selection past its end selects to it.
    s.view.setSelection(int(shown.size()) - 4, 100);
    EXPECT_EQ(s.view.selectedText(), "page");
    // A negative start is moved to the beginning of the text.
    s.view.setSelection(-5, 2);
    EXPECT_EQ(s.view.selectionStart(), 0);
}

TEST(StyledPageView, MouseSelectsAcrossParagraphs)
{
    PageBuilder b;
    b.paragraph(QStringLiteral("alpha beta"));
    b.paragraph({TextRun("gamma\ndelta")});
    // A line separator the page itself holds is copied as it stands, not
    // as the line break it is drawn like.
    b.paragraph({TextRun(QStringLiteral("x") + QChar(0x2028) + QStringLiteral("y"))});
    // In the shown text "alpha beta" takes 0 to 9, "gamma" 11 to 15 and "delta" 17 to 21, with a
    // line break between each two.
    Shown s(b.done());
    QSignalSpy reported(&s.view, &StyledPageView::selectionChanged);
    // One pixel into the cell is nearer to its left side, so the press means the position before
    // the letter and not the one after it.
    const QPoint from = s.view.pointOf(6) + QPoint(1, 5);  // "beta"
    const QPoint to = s.view.pointOf(20) + QPoint(1, 5);   // after "del"
    QTest::mousePress(s.port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(s.port(), to);
    QTest::mouseRelease(s.port(), Qt::LeftButton, {}, to);
    EXPECT_EQ(s.view.selectedText(), "beta\ngamma\ndel");
    ASSERT_GT(reported.count(), 0);
    // The signal carries start and length: from 6 up to 20 is 14 characters, counting both line
    // breaks.
    EXPECT_EQ(reported.last().at(0).toInt(), 6);
    EXPECT_EQ(reported.last().at(1).toInt(), 14);

    // Position 13 is inside "gamma". The word ends at the break within the paragraph as well as at
    // the paragraph's edge.
    QTest::mouseDClick(s.port(), Qt::LeftButton, {}, s.view.pointOf(13) + QPoint(1, 5));
    EXPECT_EQ(s.view.selectedText(), "gamma");
    // Compared with the page's own text, which still holds the U+2028 as it was put in.
    s.view.selectAll();
    EXPECT_EQ(s.view.selectedText(), s.view.page()->shownText());
}

// --- History keys ---

TEST(StyledPageView, DragFromALinkSelectsInsteadOfFollowing)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral("Here"), QStringLiteral("there"));
    b.paragraph({TextRun("see "), TextRun("Here").link(k),
                 TextRun(" and more text")});
    Shown s(b.done());
    QSignalSpy followed(&s.view, &StyledPageView::linkActivated);
    // The press falls on the label's first letter and the release behind "and", at position 12,
    // off the link. The selection must take the label's text like any other.
    const QPoint from = s.view.pointOf(4) + QPoint(1, 5);
    const QPoint to = s.view.pointOf(12) + QPoint(1, 5);
    QTest::mousePress(s.port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(s.port(), to);
    QTest::mouseRelease(s.port(), Qt::LeftButton, {}, to);
    EXPECT_EQ(followed.count(), 0);
    EXPECT_EQ(s.view.selectedText(), "Here and");
}

// The view does not go back or forward itself; it sends a signal, and this test checks that the
// right one is sent. For the side buttons the press alone is enough.
TEST(StyledPageView, SideButtonsAndAltArrowsAskForHistory)
{
    Shown s(farLinks());
    const struct {
        const char *what;
        std::function<void()> act;
        bool back;
    } cases[] = {
        {"Alt+Left", [&] { QTest::keyClick(&s.view, Qt::Key_Left, Qt::AltModifier); }, true},
        {"Alt+Right", [&] { QTest::keyClick(&s.view, Qt::Key_Right, Qt::AltModifier); }, false},
        {"the back button", [&] { QTest::mousePress(s.port(), Qt::BackButton, {}, QPoint(20, 20)); }, true},
        {"the forward button", [&] { QTest::mousePress(s.port(), Qt::ForwardButton, {}, QPoint(20, 20)); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both signals are watched in each case, so a key that sent the wrong one or both would
        // fail.
        QSignalSpy back(&s.view, &StyledPageView::backRequested);
        QSignalSpy forward(&s.view, &StyledPageView::forwardRequested);
        c.act();
        EXPECT_EQ(back.count(), c.back ? 1 : 0);
        EXPECT_EQ(forward.count(), c.back ? 0 : 1);
    }
}

TEST(StyledPageView, KeysScrollThePage)
{
    PageBuilder b;
    for (int i = 0; i < 100; ++i)
        b.paragraph(QStringLiteral("line %1 ").arg(i) + QString(100, QLatin1Char('x')));
    // Lines of over 100 characters and 100 rows make the page larger than the view both ways, so
    // both scroll bars can move.
    Shown s(b.done(), QSize(300, 200));
    const int page = s.view.verticalScrollBar()->pageStep();
    ASSERT_GT(page, 1);
    // The cases follow on from each other and cannot be reordered: Down goes to row 1, Page Down
    // to 1 + page, and Up back to page. Right is pressed after Home has returned to the top.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int top;   // the top row after the key, -1: the last page's
        int left;  // the horizontal scroll after it, -1: more than before
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 1, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 1 + page, 0},
        {Qt::Key_Up, Qt::NoModifier, page, 0},
        {Qt::Key_End, Qt::ControlModifier, -1, 0},
        {Qt::Key_Home, Qt::NoModifier, 0, 0},
        {Qt::Key_Right, Qt::NoModifier, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Kept for the last case, where the step to the right is not fixed and just has to be more
        // than before.
        const int before = s.view.horizontalScrollBar()->value();
        QTest::keyClick(&s.view, c.key, c.mods);
        EXPECT_EQ(s.view.topRow(), c.top < 0 ? s.view.verticalScrollBar()->maximum() : c.top);
        if (c.left < 0) {
            EXPECT_GT(s.view.horizontalScrollBar()->value(), before);
        } else {
            EXPECT_EQ(s.view.horizontalScrollBar()->value(), c.left);
        }
    }
    EXPECT_GT(s.view.verticalScrollBar()->maximum(), 50);
}

// --- The page as a whole ---

TEST(StyledPageView, OpensAtThePagesLine)
{
    PageBuilder b;
    for (int i = 0; i < 100; ++i)
        b.paragraph(QStringLiteral("paragraph %1").arg(i)).sourceLine = 2 * i; // two lines each
    b.page().line = 81; // inside paragraph 40
    Shown s(b.done(), QSize(300, 200));
    EXPECT_EQ(s.view.topRow(), 40);
}

// Laying out a whole long page to show its top would make a large node
// open slowly and every resize cost the whole node.
TEST(StyledPageView, LaysOutOnlyWhatShows)
{
    PageBuilder b;
    // Every second paragraph may wrap, so the view cannot simply take one row for each without
    // allowing for wrapping.
    for (int i = 0; i < 20000; ++i)
        b.paragraph(QStringLiteral("paragraph %1, wrapped").arg(i), i % 2 == 0);
    Shown s(b.done(), QSize(300, 200));
    (void)s.shot();
    const StyledPageLayout &l = s.view.pageLayout();
    EXPECT_TRUE(l.isLaidOut(0));
    EXPECT_FALSE(l.isLaidOut(19999));
    // The total is right although most paragraphs have not been laid out; at this width each text
    // fits on one row.
    EXPECT_EQ(s.view.rowCount(), 20000);
    // Jumps to a wrapped paragraph near the end. It has to be laid out to be shown, while
    // paragraph 10000, which was jumped over, must not be.
    s.view.setSelection(l.paragraphStart(19998), 9);
    EXPECT_TRUE(l.isLaidOut(19998));
    EXPECT_FALSE(l.isLaidOut(10000));
    EXPECT_TRUE(s.port()->rect().contains(s.view.pointOf(l.paragraphStart(19998)) + QPoint(1, 1)));
}

// A page as a faulty or unusual reader output could give it: links without
// runs or runs naming no link, empty paragraphs, no page at all.
TEST(StyledPageView, OddPagesShowWhatTheyCan)
{
    PageBuilder b;
    const int a = b.link(QStringLiteral("a"), QStringLiteral("x"));
    // This link is named by no run, so it has no button to draw, to click or to stop at.
    const int orphan = b.link(QStringLiteral("never shown"), QStringLiteral("y"));
    const int c = b.link(QStringLiteral("c"), QStringLiteral("z"));
    b.paragraph(std::initializer_list<TextRun>{});
    // The page has links 0 to 2, so 99 names none of them; the run has to be shown as plain text.
    b.paragraph({TextRun("a").link(a), TextRun(" bad").link(99)});
    b.paragraph(std::initializer_list<TextRun>{});
    b.paragraph({TextRun("c").link(c)});
    // A line far behind the last paragraph; the page must still open.
    b.page().line = 1000;
    Shown s(b.done());
    EXPECT_TRUE(s.view.linkRects(orphan).empty());
    EXPECT_TRUE(s.view.linkRects(99).empty());
    // Back to the top first, since the page may have opened further down.
    QTest::keyClick(&s.view, Qt::Key_Home);
    s.view.focusLink(a);
    QTest::keyClick(&s.view, Qt::Key_Tab);
    EXPECT_EQ(s.view.focusedLink(), c) << "Tab stopped at a link with no button";
    QSignalSpy followed(&s.view, &StyledPageView::linkActivated);
    QTest::mouseClick(s.port(), Qt::LeftButton, {}, s.view.pointOf(3) + QPoint(2, 5)); // on " bad"
    EXPECT_EQ(followed.count(), 0);
    s.view.selectAll();
    // Empty paragraphs count as empty lines: the text begins with a break, and two breaks stand
    // before the c.
    EXPECT_EQ(s.view.selectedText(), "\na bad\n\nc");

    // No page at all is a valid state: no rows, no text, and nothing to select or hit.
    s.view.setPage(nullptr);
    (void)s.shot();
    EXPECT_EQ(s.view.rowCount(), 0);
    EXPECT_EQ(s.view.selectedText(), "");
    s.view.setSelection(0, 5);
    EXPECT_EQ(s.view.selectionLength(), 0);
    EXPECT_EQ(s.view.linkAt(QPoint(5, 5)), -1);
}

TEST(StyledPageView, PicturePageShowsThePicture)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral("link"), QStringLiteral("x"));
    b.paragraph({TextRun("text "), TextRun("link").link(k)});
    Shown s(b.done());
    // Worked out while the text is still shown, so that the later click goes to where the link
    // used to be.
    const QPoint onLink = s.view.linkRects(k)[0].center();
    // Focus and a selection are set up on purpose, so that the change to a picture has something
    // to clear.
    s.view.focusLink(k);
    s.view.setSelection(0, 4);
    QImage red(50, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    s.view.setPicture(red);
    QImage image = s.shot();
    // The picture is 50 pixels wide and 40 high: x 10 lies in it, x 60 beside it on the page's
    // grey.
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(60, 10) & 0xFFFFFF, 0xAAAAAAu) << "the page around the picture";
    // The text's links and selection are not on view: nothing follows them.
    EXPECT_EQ(s.view.selectionLength(), 0);
    QSignalSpy followed(&s.view, &StyledPageView::linkActivated);
    // Return, Tab and a click each could have reached the hidden link, and none may send a signal
    // or bring the focus back.
    QTest::keyClick(&s.view, Qt::Key_Return);
    QTest::keyClick(&s.view, Qt::Key_Tab);
    QTest::mouseClick(s.port(), Qt::LeftButton, {}, onLink);
    EXPECT_EQ(followed.count(), 0);
    EXPECT_EQ(s.view.focusedLink(), -1);
    // A page of kind Picture keeps it; a node page puts the text back.
    auto picturePage = std::make_shared<guide::StyledPage>();
    picturePage->kind = guide::StyledKind::Picture;
    s.view.setPage(picturePage);
    EXPECT_EQ(s.shot().pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    // done() gives the same shared page as at the start, so this also shows that a page can be set
    // again after a picture.
    s.view.setPage(b.done());
    EXPECT_FALSE(s.view.showsPicture());
    EXPECT_GT(inkIn(s.shot(), s.row(0)), 0);
    // A picture larger than the view scrolls.
    QImage big(2000, 1500, QImage::Format_RGB32);
    big.fill(Qt::blue);
    s.view.setPicture(big);
    settle();
    // With a picture the bars count pixels, not rows: 1500 - 320 leaves at least 1180 down and
    // 2000 - 480 at least 1520 across.
    EXPECT_GT(s.view.verticalScrollBar()->maximum(), 1000);
    EXPECT_GT(s.view.horizontalScrollBar()->maximum(), 1000);
}

// --- Accessibility ---

TEST(StyledPageView, AssistiveTechnologyGetsTheTextAndEachLinkAsAButton)
{
    PageBuilder b;
    const int k = b.link(QStringLiteral("Here"), QStringLiteral("there"));
    const int m = b.link(QStringLiteral("More"), QStringLiteral("more"));
    b.paragraph({TextRun("see "), TextRun("Here").link(k)});
    b.paragraph({TextRun("and "), TextRun("More").link(m)});
    Shown s(b.done());
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(&s.view);
    ASSERT_NE(page, nullptr);
    QAccessibleTextInterface *text = page->textInterface();
    ASSERT_NE(text, nullptr);
    // The screen reader's text is the shown text, with a line break between paragraphs, so its
    // offsets match the view's positions.
    EXPECT_EQ(text->text(0, text->characterCount()), "see Here\nand More");
    s.view.setSelection(4, 4);
    int start = -1, end = -1;
    // This interface gives the selection as start and end, not start and length: 4 characters from
    // 4 end at 8.
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 8);
    ASSERT_EQ(page->childCount(), 2);
    // Children are numbered like the page's links, so the link index serves as the child index.
    for (int i : {k, m}) {
        QAccessibleInterface *button = page->child(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), s.view.page()->links[size_t(i)].label);
        EXPECT_EQ(page->indexOfChild(button), i);
        EXPECT_EQ(button->parent(), page);
        EXPECT_FALSE(button->rect().isEmpty());
        ASSERT_NE(button->actionInterface(), nullptr);
        QSignalSpy followed(&s.view, &StyledPageView::linkActivated);
        // Pressing through the interface must send the same signal as a mouse click, with the same
        // link index.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_EQ(followed.count(), 1);
        EXPECT_EQ(followed.at(0).at(0).toInt(), i);
    }
    // childAt() takes screen coordinates, so the button's centre is mapped from the viewport
    // first.
    EXPECT_EQ(page->childAt(s.port()->mapToGlobal(s.view.linkRects(m)[0].center()).x(),
                            s.port()->mapToGlobal(s.view.linkRects(m)[0].center()).y()),
              page->child(m));
    // A new page: the old buttons are gone, the new ones answer.
    QAccessibleInterface *old = page->child(k);
    // The id is kept because the interface itself may not be touched once the page is replaced.
    // Looking up an id that is no longer registered gives null.
    const QAccessible::Id oldId = QAccessible::uniqueId(old);
    PageBuilder next;
    next.paragraph(QStringLiteral("no links"));
    s.view.setPage(next.done());
    EXPECT_EQ(QAccessible::accessibleInterface(oldId), nullptr);
    EXPECT_EQ(page->childCount(), 0);
}

} // namespace
} // namespace glimmet::qt::test
