// The guide page's reach sideways on the desktop: a horizontal scroll bar
// along the bottom of the client area, shown while the page reaches past
// the right edge of what the client area shows of it.
//
// The page reaches as far as its ink (the last character cell of its widest
// line, PageLabel::inkWidth) or a shown link button does, and one cell
// more; it is shown up to the page scroll bar's left edge, or the client
// area's right edge while that bar is hidden. The bar runs from the area's
// left edge to there. Moving it shifts the page label and every link
// button left together, by the same pixels (PageLabel::setShift,
// ButtonView::setShift), so that the buttons stay over their gaps. Nothing
// of this reaches the models or the viewer's state: the controls keep the
// places the viewer gave them. A new page (its caption emptied) starts at
// its left edge again; a page that fits hides the bar and stands unshifted.
//
// The bar follows the page's text, the buttons' places, the page scroll
// bar and the client area's size once the events at hand are done, so a
// page built line by line is measured once.
#pragma once

#include <QScrollBar>

#include <vector>

namespace glimmet::qt {

class ButtonView;
class PageLabel;

class PageReach : public QScrollBar {
    Q_OBJECT
public:
    // The widgets must outlive the bar; `area` (the client area) is its parent.
    PageReach(PageLabel *page, std::vector<ButtonView *> links, QWidget *pageScrollBar, QWidget *area);
    ~PageReach() override;

    // How far right the page reaches, in pixels from the client area's left
    // edge with the page unshifted; and how far the client area shows it.
    int reach() const;
    int shownWidth() const;

    // Moves the page sideways, as little as needed, so that `control` (a
    // link button, given the focus by Tab) stands in sight.
    void reveal(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void relayout();
    void shiftTo(int pixels);
    void pageTextChanged();

    PageLabel *page_;
    std::vector<ButtonView *> links_;
    QWidget *pageScrollBar_;
    QWidget *area_;
    bool pending_ = false;
};

} // namespace glimmet::qt
