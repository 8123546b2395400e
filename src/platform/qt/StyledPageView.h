// The styled guide page on the desktop: a guide node (or a file shown whole)
// drawn as its author wrote it, from the typed page of the styled reader
// (guide/StyledPage.h), or a picture page.
//
// Drawing: the page area in pen 0 of the Workbench screen; each paragraph
// laid out by StyledPageLayout (one format per run: real bold, italic and
// underline of the plain page's fixed-pitch face, the Workbench pens,
// alignment, indents and tab stops in character cells). Wrapped paragraphs
// reflow at the view's width; unwrapped ones scroll sideways under a
// horizontal scroll bar. Only the paragraphs in sight are laid out and drawn;
// a very long paragraph is laid out in pieces, only those in sight.
//
// Links: each link's label is drawn as a raised button over its own cells
// (light top and left edges, dark bottom and right ones); the focused link
// carries a dotted focus frame inside its button. Tab and Shift+Tab move
// the focus from link to link and scroll it into view; past the last (or
// before the first) link the focus leaves the view as Tab does elsewhere.
// With no link focused, Tab starts at the first link from the view's top
// row down, Shift+Tab at the last one from its bottom row up. Enter
// or Space on the focused link, or a click on a link (pressed and released
// on it), emits linkActivated; the view follows nothing itself. Hovering a
// link shows its target in a tooltip (linkToolTip).
//
// Selection: a drag selects, a double click selects a word, Shift+click
// extends; positions count UTF-16 units of StyledPage::shownText() (a
// character 10 between two paragraphs). The selection is drawn in pen 2 on
// pen 3. Selections the user makes in the view (the mouse, the Select All
// key when no menu takes it, assistive technology) are reported by
// selectionChanged as they change; setSelection and selectAll (called by
// the window) are not reported back. A mouse selection also goes to the
// X11 primary selection. The view takes no text and has no caret: the
// arrow keys, Page Up/Down, Home and End scroll; Ctrl+C (when no menu
// takes it) copies the selection.
//
// History keys: the mouse's back and forward buttons and Alt+Left/Right
// emit backRequested / forwardRequested.
//
// Accessibility: the page is a read-only text (its shownText) whose
// children are its links, each a button named by its label whose press
// action follows it (StyledPageAccessible.h).
//
// Ownership: the view shares the page it is given and never changes it; the
// picture is held as an implicitly shared QImage.
#pragma once

#include "guide/StyledPage.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace glimmet::qt {

class StyledPageLayout;

class StyledPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit StyledPageView(QWidget *parent = nullptr);
    ~StyledPageView() override;

    // Shows the page from its top, or from the paragraph holding the page's
    // `line` (the last paragraph whose sourceLine is at most `line`). The
    // selection and the link focus go; a null page shows an empty page. A
    // page of kind Picture keeps the picture set by setPicture.
    void setPage(std::shared_ptr<const guide::StyledPage> page);
    // A picture page: the image at its own size from the page's top left,
    // scrolled by the scroll bars; a null image shows an empty page. Stays
    // until a page of another kind is set.
    void setPicture(const QImage &image);

    // Selects `length` units from `start` of shownText() (clamped to it)
    // and scrolls the selection's start into view. Not reported by
    // selectionChanged.
    void setSelection(int start, int length);
    int selectionStart() const;
    int selectionLength() const;
    QString selectedText() const;
    void selectAll();

    // --- Additions for the window and for tests ---
    std::shared_ptr<const guide::StyledPage> page() const { return page_; }
    bool showsPicture() const { return showPicture_; }
    // The focused link, -1 when none; focusLink(k) focuses link k (-1:
    // none) and scrolls it into view.
    int focusedLink() const { return focusLink_; }
    void focusLink(int link);
    // The link under a viewport point, -1 when none.
    int linkAt(QPoint viewportPoint) const;
    // The rectangles of link k's button in viewport coordinates (one per
    // row its label runs over); empty when the page has no such link.
    std::vector<QRect> linkRects(int link) const;
    // The tooltip of link k: its target or command as written, with the
    // line for a link that names one; the kind's word for beep, close, quit.
    QString linkToolTip(int link) const;
    // Rows of the whole page as counted so far (a wrapped paragraph not yet
    // laid out counts as many rows as its cells need), the row at the top,
    // and the rows of paragraph p (laid out now).
    int rowCount() const;
    int topRow() const;
    int paragraphRows(int p);
    // The viewport point of the top left of shown-text position pos.
    QPoint pointOf(int pos) const;
    // The layout the view draws with (for tests and the accessible view).
    const StyledPageLayout &pageLayout() const { return *layout_; }

signals:
    void linkActivated(int link);
    void selectionChanged(int start, int length);
    void backRequested();
    void forwardRequested();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class StyledPageAccessible;
    friend class StyledLinkAccessible;

    // Geometry.
    int contentWidth() const;
    void relayout();
    void updateScrollBars();
    void scrollToRow(int row);
    void ensureVisible(int pos);
    void ensureLinkVisible(int link);
    int positionAt(QPoint viewportPoint) const;
    QPoint contentOrigin() const; // the viewport point of the content's (0, 0)

    // Painting.
    void paintPage(QPainter &p, const QRect &area);
    void paintParagraph(QPainter &p, int paragraph, QPointF at, const QRect &area);
    void paintButtons(QPainter &p, int paragraph, QPointF at, const QRect &area);

    // Selection and links.
    void select(int anchor, int caret, bool byUser);
    void selectWordAt(int pos);
    bool moveLinkFocus(bool forward);
    void activate(int link);
    void dropAccessibleLinks();

    std::shared_ptr<const guide::StyledPage> page_;
    std::unique_ptr<StyledPageLayout> layout_;
    QImage picture_;
    bool showPicture_ = false;

    int topParagraph_ = 0; // the first row shown: row topSub_ of paragraph topParagraph_
    int topSub_ = 0;
    int syncing_ = 0;

    int anchor_ = 0;
    int caret_ = 0;
    int focusLink_ = -1;

    int pressedLink_ = -1; // a link pressed and not yet released
    bool dragging_ = false;
    QPoint pressPoint_;
    QPoint dragPoint_;
    QBasicTimer autoScroll_;

    // The accessible buttons handed out for the links (by link; 0: none
    // yet), deleted with the page.
    std::vector<QAccessible::Id> accessibleLinks_;
};

} // namespace glimmet::qt
