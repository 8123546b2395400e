/*
 * Draws a styled page in a scroll area and turns keys and mouse into scrolling, a text selection
 * and followed links. The layout object owns the text geometry; the view keeps its place as a top
 * paragraph plus a row inside it, because absolute row numbers shift when estimated paragraphs get
 * laid out. The vertical bar mirrors that place: updateScrollBars() writes it to the bar, and
 * scrollContentsBy() reads it back when the bar moves by itself, with syncing_ telling the two
 * apart. Selection is an anchor and a caret in shown-text positions. A picture replaces the text
 * while showPicture_ is set, and the bars then count pixels instead of rows.
 */
#include "platform/qt/StyledPageView.h"

#include "platform/qt/FontMapping.h"
#include "platform/qt/StyledPageAccessible.h"
#include "platform/qt/StyledPageLayout.h"
#include "platform/qt/WordBounds.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

// The gap between the view's edges and its text, left and right.
constexpr int kPad = 4;

// The pixels a picture page scrolls by a step.
constexpr int kPictureStep = 16;

// Empty for the other kinds, so linkToolTip() then has nothing to show for a link without a
// target.
QString kindWord(guide::StyledLinkKind kind)
{
    switch (kind) {
    case guide::StyledLinkKind::Beep: return QStringLiteral("beep");
    case guide::StyledLinkKind::Close: return QStringLiteral("close");
    case guide::StyledLinkKind::Quit: return QStringLiteral("quit");
    default: return QString();
    }
}

} // namespace

StyledPageView::StyledPageView(QWidget *parent)
    : QAbstractScrollArea(parent), layout_(std::make_unique<StyledPageLayout>())
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Without tracking, moves with no button held would not arrive, and mouseMoveEvent() could not
    // change the cursor over links.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, penColour(0));
    pal.setColor(QPalette::Window, penColour(0));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    // Always shown, so that the width paragraphs wrap at never depends on
    // whether the page needs it (which could change it back).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    // A function-local static is initialised once, so the factory is installed by the first view
    // and not again by later ones.
    static const bool accessible = (QAccessible::installFactory(&StyledPageAccessible::make), true);
    (void)accessible;
    setFont(pageFont());
    // The layout measures with the same face the widget carries; cell widths and row heights come
    // from it.
    layout_->setFace(pageFont());
    layout_->setWidth(contentWidth());
}

StyledPageView::~StyledPageView()
{
    dropAccessibleLinks();
}

// --- The page ---

void StyledPageView::setPage(std::shared_ptr<const guide::StyledPage> page)
{
    // These interfaces stand for links of the page about to go, so they are dropped before page_
    // changes.
    dropAccessibleLinks();
    page_ = std::move(page);
    // A page that is not a picture releases the old image. A picture page shows picture_ as it
    // stands until setPicture() hands over another.
    if (!page_ || page_->kind != guide::StyledKind::Picture) {
        picture_ = QImage();
        showPicture_ = false;
    } else {
        showPicture_ = true;
    }
    layout_->setPage(page_);
    layout_->setWidth(contentWidth());
    // Positions and link numbers index the old page's text and links and mean nothing in the new
    // one.
    anchor_ = caret_ = 0;
    focusLink_ = pressedLink_ = -1;
    dragging_ = false;
    autoScroll_.stop();
    topParagraph_ = topSub_ = 0;
    if (page_ && page_->line > 0) {
        const std::vector<guide::StyledParagraph> &ps = page_->paragraphs;
        const auto after = std::upper_bound(ps.begin(), ps.end(), page_->line,
                                            [](int line, const guide::StyledParagraph &par) {
                                                return line < par.sourceLine;
                                            });
        topParagraph_ = layout_->firstOf(std::max(0, int(after - ps.begin()) - 1));
    }
    // Moving the horizontal bar also calls scrollContentsBy(), which would read the vertical bar's
    // value from the old page and overwrite the top paragraph just chosen.
    ++syncing_;
    horizontalScrollBar()->setValue(0);
    --syncing_;
    updateScrollBars();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

void StyledPageView::setPicture(const QImage &image)
{
    // The layout and the top paragraph stay as they are; showPicture_ alone decides that the image
    // is painted and scrolled.
    picture_ = image;
    showPicture_ = true;
    // The text underneath is not on view: nothing of it stays focused,
    // pressed or selected.
    anchor_ = caret_ = 0;
    focusLink_ = pressedLink_ = -1;
    dragging_ = false;
    autoScroll_.stop();
    ++syncing_;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    --syncing_;
    updateScrollBars();
    viewport()->update();
}

// --- Geometry ---

int StyledPageView::contentWidth() const
{
    // The padding comes off both sides, so a viewport of 640 pixels wraps at 632. The floor of 1
    // meets what the layout's setWidth() asks for in a very narrow view.
    return std::max(1, viewport()->width() - 2 * kPad);
}

// Where the content's (0, 0) falls in the viewport: add it to go from content to viewport,
// subtract it to go back. With 10 rows before the top paragraph, topSub_ 2 and rows of 16 pixels,
// y is -192.
QPoint StyledPageView::contentOrigin() const
{
    const int top = layout_->rowsBefore(topParagraph_) + topSub_;
    return QPoint(kPad - horizontalScrollBar()->value(), -top * layout_->rowHeight());
}

int StyledPageView::rowCount() const
{
    return layout_->rowCount();
}

int StyledPageView::topRow() const
{
    return layout_->rowsBefore(topParagraph_) + topSub_;
}

// Lays the paragraph out before counting, so the answer is its real number of rows and not the
// estimate; 0 for a number outside the page.
int StyledPageView::paragraphRows(int p)
{
    if (p < 0 || p >= layout_->paragraphCount())
        return 0;
    layout_->layout(p);
    return layout_->rows(p);
}

// The paragraphs reflow at the view's width; the paragraph at the top stays
// there, its row at the top kept when it still has that many.
void StyledPageView::relayout()
{
    // Setting the width drops what was laid out, so the top paragraph is laid out anew before its
    // rows are used as a limit. At row 4 of a paragraph that now has 3 rows, topSub_ becomes 2.
    layout_->setWidth(contentWidth());
    if (topParagraph_ < layout_->paragraphCount()) {
        layout_->layout(topParagraph_);
        topSub_ = std::clamp(topSub_, 0, layout_->rows(topParagraph_) - 1);
    }
    updateScrollBars();
    viewport()->update();
}

// Takes topParagraph_ and topSub_ as the truth and fits the bars to them; call it after whatever
// changes rows, widths or the viewport's size.
void StyledPageView::updateScrollBars()
{
    // setRange() and setValue() can move a bar and so call scrollContentsBy(), which must not
    // recompute the top from a half-updated bar. Both ways out of this method lower the counter
    // again.
    ++syncing_;
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    if (showPicture_) {
        v->setRange(0, std::max(0, picture_.height() - viewport()->height()));
        v->setPageStep(std::max(1, viewport()->height()));
        v->setSingleStep(kPictureStep);
        h->setRange(0, std::max(0, picture_.width() - viewport()->width()));
        h->setPageStep(std::max(1, viewport()->width()));
        h->setSingleStep(kPictureStep);
        --syncing_;
        return;
    }
    // Whole rows count, so 410 pixels at 16 a row make 25; a page of 100 rows then scrolls to row
    // 75 at most.
    const int visible = std::max(1, viewport()->height() / layout_->rowHeight());
    v->setRange(0, std::max(0, rowCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    // Asked for afresh, since paragraphs above may have traded estimated rows for real ones and so
    // changed the top's row number.
    const int top = topRow();
    v->setValue(top);
    // The bar clamped the value, as when the page got shorter or the top lay past the last full
    // view. The stored top follows the bar, or painting and bar would disagree.
    if (v->value() != top) {
        topParagraph_ = layout_->paragraphAtRow(v->value());
        topSub_ = v->value() - layout_->rowsBefore(topParagraph_);
    }
    // The width covers the lines known so far, so the range can grow as wider paragraphs come into
    // sight. It is rounded up to keep the last part of a pixel reachable.
    const int wide = int(std::ceil(layout_->maxWidth())) + 2 * kPad;
    h->setRange(0, std::max(0, wide - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    // A step is two character cells.
    h->setSingleStep(std::max(1, int(layout_->advance()) * 2));
    --syncing_;
}

void StyledPageView::scrollContentsBy(int, int)
{
    // Under syncing_ the caller has set the top already. In picture mode the bar's value is a
    // pixel offset and must not be read as a row.
    if (!syncing_ && !showPicture_) {
        const int v = verticalScrollBar()->value();
        topParagraph_ = layout_->paragraphAtRow(v);
        topSub_ = v - layout_->rowsBefore(topParagraph_);
    }
    viewport()->update();
}

void StyledPageView::scrollToRow(int row)
{
    // This allows the last row as the top; updateScrollBars() then pulls the top back so that the
    // view stays filled.
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    topParagraph_ = layout_->paragraphAtRow(row);
    topSub_ = row - layout_->rowsBefore(topParagraph_);
    updateScrollBars();
    viewport()->update();
}

// Scrolls so that the row of shown-text position pos is in sight: at the
// top when it stands above the view, the last row shown when below it.
void StyledPageView::ensureVisible(int pos)
{
    if (layout_->paragraphCount() == 0 || showPicture_)
        return;
    const int visible = std::max(1, viewport()->height() / layout_->rowHeight());
    const int p = layout_->paragraphAt(pos);
    const QPointF at = layout_->pointOf(pos); // lays p out: its rows are real
    const int row = int(at.y()) / layout_->rowHeight();
    // A row already in sight causes no vertical scrolling.
    if (row < topRow()) {
        scrollToRow(row);
    } else if (row >= topRow() + visible) {
        // The rows just above are laid out first, so that the row is the
        // last one shown.
        int seen = row - layout_->rowsBefore(p) + 1;
        // Counts rows upward from the target until a view is filled. If the target is the third
        // row of its paragraph and 25 rows fit, paragraphs above are laid out until 22 more rows
        // are found.
        for (int q = p - 1; q >= 0 && seen < visible; --q)
            seen += (layout_->layout(q), layout_->rows(q));
        // The point is asked for again because laying out the paragraphs above may have changed
        // how many rows come before it.
        scrollToRow(int(layout_->pointOf(pos).y()) / layout_->rowHeight() - visible + 1);
    }
    updateScrollBars(); // the width of what was laid out
    QScrollBar *h = horizontalScrollBar();
    const int x = int(std::lround(at.x()));
    const int room = contentWidth();
    // Leaves some text on the side the position was reached from. With 600 pixels of room and the
    // bar at 0, x 1000 scrolls to 600, which puts the position two thirds across; coming from the
    // right it lands a third across, or nearer the edge at the line's start.
    if (x < h->value())
        h->setValue(std::max(0, x - room / 3));
    else if (x > h->value() + room - 2)
        h->setValue(x - room * 2 / 3);
}

void StyledPageView::ensureLinkVisible(int link)
{
    const std::optional<StyledPageLayout::LinkSpan> span = layout_->linkSpan(link);
    if (!span)
        return;
    const int start = layout_->paragraphStart(span->paragraph) + span->start;
    // The end goes first and the start last, so that the start wins when the link does not fit in
    // the view.
    ensureVisible(start + span->length);
    ensureVisible(start);
}

int StyledPageView::positionAt(QPoint viewportPoint) const
{
    // May lay paragraphs out in spite of const: layout_ is a pointer, and constness does not reach
    // what it points to.
    return layout_->positionAt(QPointF(viewportPoint - contentOrigin()));
}

QPoint StyledPageView::pointOf(int pos) const
{
    return layout_->pointOf(pos).toPoint() + contentOrigin();
}

void StyledPageView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A change of height alone keeps the layouts, since a new width would throw them all away;
    // only the bars' ranges and steps need to follow.
    if (contentWidth() != layout_->width())
        relayout(); // wrapped paragraphs reflow at the new width
    else
        updateScrollBars();
}

// --- Painting ---

void StyledPageView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), penColour(0));
    if (showPicture_) {
        if (!picture_.isNull())
            p.drawImage(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), picture_);
        return;
    }
    // Painting lays out the paragraphs it meets, which can replace estimated rows and widen the
    // page, so both are noted first and compared afterwards.
    const int oldRows = rowCount();
    const qreal oldWidth = layout_->maxWidth();
    paintPage(p, e->rect());
    // The painter is closed before the bars change, because a new range can show or hide the
    // horizontal bar and with it resize the viewport.
    p.end();
    if (rowCount() != oldRows || layout_->maxWidth() != oldWidth)
        updateScrollBars();
}

// The paragraphs from the top one down to the view's bottom.
void StyledPageView::paintPage(QPainter &p, const QRect &area)
{
    const int rowHeight = layout_->rowHeight();
    const qreal x = kPad - horizontalScrollBar()->value();
    // The top paragraph starts above the view by the rows scrolled past: topSub_ 3 at 16 pixels a
    // row gives y -48.
    int y = -topSub_ * rowHeight;
    for (int par = topParagraph_; par < layout_->paragraphCount() && y <= area.bottom(); ++par) {
        // Must come before rows(), which would otherwise return an estimate and misplace the
        // paragraphs below.
        layout_->layout(par);
        const int height = layout_->rows(par) * rowHeight;
        // A paragraph wholly above the area is not drawn, but its height still moves the next one
        // down.
        if (y + height > area.top()) {
            paintParagraph(p, par, QPointF(x, y), area);
            paintButtons(p, par, QPointF(x, y), area);
        }
        y += height;
    }
}

// Paragraph `paragraph` at `at`: its background pens over whole rows, its
// part of the selection in pen 2 on pen 3, then its text; only the lines
// inside `area`.
void StyledPageView::paintParagraph(QPainter &p, int paragraph, QPointF at, const QRect &area)
{
    QTextLayout *l = layout_->layout(paragraph);
    const int rowHeight = layout_->rowHeight();
    const int firstLine = int(std::floor((area.top() - at.y()) / rowHeight));
    const int lastLine = int(std::floor((area.bottom() - at.y()) / rowHeight));
    // Shades and span rectangles come in content pixels, counted from the page's top. Taking off
    // the rows before this paragraph leaves them relative to it, as the text layout's own lines
    // are.
    const QPointF shift = at - QPointF(0, layout_->rowsBefore(paragraph) * rowHeight);
    for (const StyledPageLayout::Shade &s : layout_->shades(paragraph, firstLine, lastLine))
        p.fillRect(s.rect.translated(shift), s.colour);

    const int start = layout_->paragraphStart(paragraph);
    const int end = start + layout_->paragraphLength(paragraph);
    // Cuts the selection to this paragraph and makes it local. For a paragraph at 100 to 150, a
    // selection of 90 to 120 gives 0 to 20; one of 160 to 170 gives 60 to 50, and the test below
    // finds nothing to draw.
    const int from = std::max(std::min(anchor_, caret_), start) - start;
    const int to = std::min(std::max(anchor_, caret_), end) - start;
    QList<QTextLayout::FormatRange> selection;
    if (to > from) {
        // The selection's ground is filled here over whole rows, after the shades and before the
        // text; the format range below changes just the letters' colour.
        for (const QRectF &r : layout_->spanRects(paragraph, from, to, firstLine, lastLine))
            p.fillRect(r.translated(shift), penColour(3));
        QTextLayout::FormatRange r;
        r.start = from;
        r.length = to - from;
        r.format.setForeground(penColour(2));
        selection.append(r);
    }
    l->draw(&p, at, selection, QRectF(area)); // only the lines inside the area
}

// The buttons on the rows of `paragraph` inside `area`: raised frames over
// their labels' cells, the focused one with a dotted frame inside.
void StyledPageView::paintButtons(QPainter &p, int paragraph, QPointF at, const QRect &area)
{
    const int rowHeight = layout_->rowHeight();
    const int firstLine = int(std::floor((area.top() - at.y()) / rowHeight));
    const int lastLine = int(std::floor((area.bottom() - at.y()) / rowHeight));
    const QPointF shift = at - QPointF(0, layout_->rowsBefore(paragraph) * rowHeight);
    for (const StyledPageLayout::Button &b : layout_->buttons(paragraph, firstLine, lastLine)) {
        const QRect r = b.rect.translated(shift).toAlignedRect();
        // White above and on the left, black below and on the right, makes the frame look raised.
        // The black lines start one pixel in, so the two shared corners stay white.
        p.setPen(penColour(2));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(penColour(1));
        p.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
        p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
        if (b.link == focusLink_ && hasFocus()) {
            QPen dots(penColour(1));
            dots.setStyle(Qt::DotLine);
            p.setPen(dots);
            // An outline drawn by drawRect() reaches one pixel past the rectangle's width and
            // height, hence 5 and not 4. On a button 40 pixels wide, from 0 to 39, the dots run
            // from 2 to 37, two pixels in on both sides.
            p.drawRect(QRect(r.left() + 2, r.top() + 2, r.width() - 5, r.height() - 5));
        }
    }
}

// --- Selection ---

void StyledPageView::select(int anchor, int caret, bool byUser)
{
    // Every change of selection by mouse, key or caller passes through here and is clamped to the
    // text; the resets in setPage() and setPicture() write the fields directly.
    const int length = layout_->textLength();
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    if (anchor == anchor_ && caret == caret_)
        return;
    const int oldStart = selectionStart();
    const int oldLength = selectionLength();
    anchor_ = anchor;
    caret_ = caret;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent changed(this, selectionStart(), selectionStart() + selectionLength());
        QAccessible::updateAccessibility(&changed);
    }
    // Swapping anchor and caret, say 5 and 9 to 9 and 5, repaints and tells accessibility but
    // leaves the same range, so no signal goes out. Changes made by a caller are not signalled
    // either.
    if (byUser && (selectionStart() != oldStart || selectionLength() != oldLength))
        emit selectionChanged(selectionStart(), selectionLength());
}

void StyledPageView::setSelection(int start, int length)
{
    if (showPicture_)
        return;
    // The start is clamped first and the length to what remains: in a text of 100 units, start 90
    // with length 50 selects 10.
    start = std::clamp(start, 0, layout_->textLength());
    length = std::clamp(length, 0, layout_->textLength() - start);
    select(start, start + length, false);
    // End before start, so a selection taller than the view shows its beginning.
    ensureVisible(start + length);
    ensureVisible(start);
}

int StyledPageView::selectionStart() const
{
    return std::min(anchor_, caret_);
}

int StyledPageView::selectionLength() const
{
    return std::abs(caret_ - anchor_);
}

QString StyledPageView::selectedText() const
{
    // Cut from the page's own shown text, not the paragraphs' texts, in which line breaks were
    // replaced by line separators.
    return layout_->shownText().mid(selectionStart(), selectionLength());
}

void StyledPageView::selectAll()
{
    select(0, layout_->textLength(), false);
}

void StyledPageView::selectWordAt(int pos)
{
    const int p = layout_->paragraphAt(pos);
    const int start = layout_->paragraphStart(p);
    // The word is looked for inside one laid-out paragraph, so its bounds are local and get the
    // paragraph's start added back.
    const WordBounds word = wordAround(layout_->paragraphText(p), pos - start);
    select(start + int(word.start), start + int(word.end), true);
}

// --- Links ---

int StyledPageView::linkAt(QPoint viewportPoint) const
{
    if (showPicture_ || layout_->paragraphCount() == 0)
        return -1;
    const QPointF at = QPointF(viewportPoint - contentOrigin());
    const int pos = layout_->positionAt(at);
    const int p = layout_->paragraphAt(pos);
    // The link at the position and the one before it (a position is the
    // gap before a character): the point must lie in one of its buttons.
    for (int local : {pos - layout_->paragraphStart(p), pos - layout_->paragraphStart(p) - 1}) {
        // On the right half of a label's last letter the nearest position is the gap after it,
        // which may carry no link. With a label at units 10 to 14 that gap is 15, and the second
        // try, 14, finds the link.
        const int link = layout_->linkAtPosition(p, local);
        if (link < 0)
            continue;
        // A nearest position exists even for a point far right of a line or below the page, so the
        // text position alone does not prove that the pointer is on the button.
        for (const QRectF &r : layout_->linkRects(link))
            if (r.contains(at))
                return link;
    }
    return -1;
}

std::vector<QRect> StyledPageView::linkRects(int link) const
{
    std::vector<QRect> out;
    // Viewport pixels, rounded outward to whole ones, one rectangle for each line the label runs
    // over.
    for (const QRectF &r : layout_->linkRects(link))
        out.push_back(r.translated(contentOrigin()).toAlignedRect());
    return out;
}

QString StyledPageView::linkToolTip(int link) const
{
    if (!page_ || link < 0 || size_t(link) >= page_->links.size())
        return QString();
    const guide::StyledLink &l = page_->links[size_t(link)];
    // A target wins over the kind's word, and the line number is added just for a plain link whose
    // line is above 0.
    if (!l.target.isEmpty()) {
        if (l.kind == guide::StyledLinkKind::Link && l.line > 0)
            return tr("%1, line %2").arg(l.target).arg(l.line);
        return l.target;
    }
    return kindWord(l.kind);
}

void StyledPageView::focusLink(int link)
{
    // A link without a span has no button to frame or scroll to, so asking for it clears the
    // focus.
    if (!layout_->linkSpan(link))
        link = -1;
    focusLink_ = link;
    if (link >= 0)
        ensureLinkVisible(link);
    viewport()->update();
    if (link >= 0 && hasFocus() && QAccessible::isActive()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this)) {
            // Relies on the view's accessible children being numbered like the page's links.
            QAccessibleEvent focused(iface->child(link), QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        }
    }
}

// Moves the link focus to the next (previous) link with a button. From no
// focused link it starts at the view: Tab takes the first link from the top
// row down, Shift+Tab the last one from the bottom row up (the first or
// last of the page when none is there). False when there is no link that
// way: the focus then leaves the links.
bool StyledPageView::moveLinkFocus(bool forward)
{
    const int count = showPicture_ ? 0 : layout_->linkCount();
    int link = focusLink_;
    if (link < 0) {
        // Starts one step outside the links, so that the loop below steps onto the first or last
        // one when none qualifies at the view.
        link = forward ? -1 : count;
        const int visible = std::max(1, viewport()->height() / layout_->rowHeight());
        const int bottom = layout_->paragraphAtRow(topRow() + visible - 1);
        for (int k = 0; k < count; ++k) {
            const auto span = layout_->linkSpan(k);
            if (!span)
                continue;
            // Aims one short of the wanted link, as the loop below steps before it looks. If links
            // 2 and 3 are in view, Tab stops at 2, stores 1 and steps to 2; Shift+Tab keeps the
            // last match, 3, stores 4 and steps back to 3.
            if (forward && span->paragraph >= topParagraph_) {
                link = k - 1;
                break;
            }
            if (!forward && span->paragraph <= bottom)
                link = k + 1;
        }
    }
    // Links without a span are passed over.
    for (link += forward ? 1 : -1; link >= 0 && link < count; link += forward ? 1 : -1) {
        if (layout_->linkSpan(link)) {
            focusLink(link);
            return true;
        }
    }
    // The false returned here lets event() hand the Tab key on, and the keyboard focus then moves
    // to another widget.
    focusLink_ = -1;
    viewport()->update();
    return false;
}

void StyledPageView::activate(int link)
{
    // Also the place where a link number of -1 or past the page's links is dropped without a
    // signal.
    if (page_ && link >= 0 && size_t(link) < page_->links.size())
        emit linkActivated(link);
}

void StyledPageView::dropAccessibleLinks()
{
    for (QAccessible::Id id : accessibleLinks_)
        QAccessible::deleteAccessibleInterface(id);
    accessibleLinks_.clear();
}

// --- Keys ---

bool StyledPageView::event(QEvent *e)
{
    // Tab is taken here because the base class uses it for moving the focus before keyPressEvent()
    // would see it.
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift; both go backward.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (moveLinkFocus(forward))
                return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void StyledPageView::keyPressEvent(QKeyEvent *e)
{
    // Keys on the numeric pad carry this modifier; without removing it, Enter and the arrows there
    // would fail the tests for no modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    // Tested early, since the branch for other modifiers further down would turn Alt away.
    if (mods == Qt::AltModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        if (e->key() == Qt::Key_Left)
            emit backRequested();
        else
            emit forwardRequested();
    } else if (!mods && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        // With no link focused the key is left for the parent widget to use.
        if (focusLink_ < 0) {
            e->ignore();
            return;
        }
        activate(focusLink_);
    } else if (e->matches(QKeySequence::Copy)) {
        // With nothing selected the clipboard keeps its content, though the key still counts as
        // handled.
        if (selectionLength() > 0)
            QGuiApplication::clipboard()->setText(selectedText());
    } else if (e->matches(QKeySequence::SelectAll)) {
        select(0, layout_->textLength(), true);
    } else if (mods & ~Qt::ControlModifier) {
        // Control is let through, so Ctrl+Home acts like Home, while Shift with an arrow goes to
        // the parent.
        e->ignore();
        return;
    } else {
        switch (e->key()) {
        // The keys move the bars, not the page: the bar's change reaches scrollContentsBy(), which
        // works out the new top.
        case Qt::Key_Up: v->triggerAction(QScrollBar::SliderSingleStepSub); break;
        case Qt::Key_Down: v->triggerAction(QScrollBar::SliderSingleStepAdd); break;
        case Qt::Key_PageUp: v->triggerAction(QScrollBar::SliderPageStepSub); break;
        case Qt::Key_PageDown: v->triggerAction(QScrollBar::SliderPageStepAdd); break;
        case Qt::Key_Home: v->triggerAction(QScrollBar::SliderToMinimum); break;
        case Qt::Key_End: v->triggerAction(QScrollBar::SliderToMaximum); break;
        case Qt::Key_Left: h->triggerAction(QScrollBar::SliderSingleStepSub); break;
        case Qt::Key_Right: h->triggerAction(QScrollBar::SliderSingleStepAdd); break;
        default: e->ignore(); return;
        }
    }
    e->accept();
}

// --- Mouse ---

bool StyledPageView::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const int link = linkAt(help->pos());
        if (link >= 0) {
            QRect area;
            for (const QRect &r : linkRects(link))
                if (r.contains(help->pos()))
                    area = r;
            // The rectangle under the pointer goes along, so the tip hides once the pointer leaves
            // that part of the link.
            QToolTip::showText(help->globalPos(), linkToolTip(link), viewport(), area);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void StyledPageView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::BackButton) {
        emit backRequested();
        return;
    }
    if (e->button() == Qt::ForwardButton) {
        emit forwardRequested();
        return;
    }
    if (e->button() != Qt::LeftButton || showPicture_)
        return;
    pressPoint_ = e->position().toPoint();
    const int link = linkAt(pressPoint_);
    // With Shift held, a press on a link extends the selection instead of pressing the link.
    if (link >= 0 && !(e->modifiers() & Qt::ShiftModifier)) {
        pressedLink_ = link;
        // Set directly and not through focusLink(), which could scroll the link away from under
        // the pointer before the release.
        focusLink_ = link;
        viewport()->update();
        return;
    }
    dragging_ = true;
    const int pos = positionAt(pressPoint_);
    // Shift keeps the old anchor and moves the caret; a plain press puts both at the pointer,
    // which clears the selection.
    select((e->modifiers() & Qt::ShiftModifier) ? anchor_ : pos, pos, true);
}

void StyledPageView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (!(e->buttons() & Qt::LeftButton)) {
        viewport()->setCursor(linkAt(at) >= 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return;
    }
    if (pressedLink_ >= 0) {
        // A drag that starts on a link selects from where it was pressed.
        if ((at - pressPoint_).manhattanLength() < QApplication::startDragDistance())
            return;
        // From here the press no longer counts as a click. The selection is first collapsed at the
        // pressed point, then extended to the pointer by the last line of this method.
        pressedLink_ = -1;
        dragging_ = true;
        const int pos = positionAt(pressPoint_);
        select(pos, pos, true);
    }
    if (!dragging_)
        return;
    dragPoint_ = at;
    // Outside the viewport a timer keeps the scrolling going while the mouse stands still. It is
    // not restarted on further moves, which would put off its next tick each time.
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(50, this);
    select(anchor_, positionAt(dragPoint_), true);
}

void StyledPageView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (pressedLink_ >= 0) {
        const int link = pressedLink_;
        // Cleared before the signal goes out, so that a receiver that sets another page finds no
        // press pending. A release anywhere but on the same link follows nothing.
        pressedLink_ = -1;
        if (linkAt(e->position().toPoint()) == link)
            activate(link);
        return;
    }
    if (!dragging_)
        return;
    dragging_ = false;
    autoScroll_.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Fills the selection clipboard for middle-button pasting on platforms that have one, such as
    // X11; the ordinary clipboard is left alone.
    if (selectionLength() > 0 && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void StyledPageView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || showPicture_ || layout_->paragraphCount() == 0)
        return;
    // The first click on a link followed it already.
    if (linkAt(e->position().toPoint()) >= 0)
        return;
    // With no drag under way, moving before the second release leaves the word selected, and that
    // release returns early. So the selection clipboard is filled here.
    dragging_ = false;
    selectWordAt(positionAt(e->position().toPoint()));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (selectionLength() > 0 && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void StyledPageView::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    if (!dragging_) {
        autoScroll_.stop();
        return;
    }
    const int h = viewport()->height();
    const int rowHeight = layout_->rowHeight();
    // The farther out the pointer, the faster the scroll: 40 pixels above the view with 16-pixel
    // rows gives 1 + 2 = 3 rows a tick, and just below the edge it is 1.
    if (dragPoint_.y() < 0)
        scrollToRow(topRow() - 1 - (-dragPoint_.y()) / rowHeight);
    else if (dragPoint_.y() >= h)
        scrollToRow(topRow() + 1 + (dragPoint_.y() - h) / rowHeight);
    QScrollBar *hb = horizontalScrollBar();
    if (dragPoint_.x() < 0)
        hb->setValue(hb->value() - hb->singleStep());
    else if (dragPoint_.x() >= viewport()->width())
        hb->setValue(hb->value() + hb->singleStep());
    // The pointer has not moved but other text now lies under it, so the caret is worked out again
    // after the scrolling.
    select(anchor_, positionAt(dragPoint_), true);
}

// --- Focus ---

void StyledPageView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // Entering by Tab or Shift+Tab goes straight to a link at that end of the view. A focus gained
    // by a click leaves the links alone, and a link focused earlier keeps its focus.
    if (focusLink_ < 0 && (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason))
        moveLinkFocus(e->reason() == Qt::TabFocusReason);
    viewport()->update();
}

void StyledPageView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // A drag that loses the focus (a dialog came up) ends.
    dragging_ = false;
    // A release that arrives later then follows no link. focusLink_ stays, but its dotted frame is
    // painted just while the view has the focus, hence the repaint.
    pressedLink_ = -1;
    autoScroll_.stop();
    viewport()->update();
}

} // namespace glimmet::qt
