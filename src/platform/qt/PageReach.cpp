/*
 * Turns moves, resizes, shows and hides of the watched widgets, and changes of the page's text,
 * into one relayout() queued for the event loop. That sets the bar's range and place from reach()
 * and shownWidth(). The bar's value is the shift in pixels, and valueChanged carries it through
 * shiftTo() to the page and the links.
 */
#include "platform/qt/PageReach.h"

#include "platform/qt/ButtonView.h"
#include "platform/qt/PageLabel.h"

#include <QEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

PageReach::PageReach(PageLabel *page, std::vector<ButtonView *> links, QWidget *pageScrollBar, QWidget *area)
    : QScrollBar(Qt::Horizontal, area), page_(page), links_(std::move(links)), pageScrollBar_(pageScrollBar),
      area_(area)
{
    setFocusPolicy(Qt::NoFocus); // the page's keys stay with its buttons
    setSingleStep(int(std::ceil(4 * PageLabel::kCellPixels)));
    hide();
    connect(this, &QAbstractSlider::valueChanged, this, &PageReach::shiftTo);
    connect(page_, &PageLabel::textChanged, this, &PageReach::pageTextChanged);
    for (QWidget *watched : {static_cast<QWidget *>(page_), pageScrollBar_, area_})
        watched->installEventFilter(this);
    for (ButtonView *link : links_)
        link->installEventFilter(this);
}

PageReach::~PageReach() = default;

int PageReach::reach() const
{
    qreal right = page_->inkWidth();
    for (const ButtonView *link : links_) {
        // geometry() already includes the shift, so value() is added back: a button 100 pixels
        // wide at 370 under a shift of 30 reaches 469 + 1 + 30 = 500. Without this, each shift
        // would change the range it came from.
        if (!link->isHidden())
            right = std::max<qreal>(right, link->geometry().right() + 1 + value());
    }
    if (right <= 0)
        return 0;
    return int(std::ceil(right + PageLabel::kCellPixels));
}

int PageReach::shownWidth() const
{
    return pageScrollBar_->isHidden() ? area_->width() : std::clamp(pageScrollBar_->x(), 0, area_->width());
}

bool PageReach::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        schedule();
        break;
    default:
        break;
    }
    return QScrollBar::eventFilter(watched, event);
}

void PageReach::schedule()
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        relayout();
    });
}

void PageReach::relayout()
{
    if (page_->isHidden()) {
        hide();
        return;
    }
    const int shown = shownWidth();
    const int beyond = reach() - shown;
    if (beyond <= 0 || shown <= 0) {
        // Unshifts the page and the links through valueChanged; hiding alone would leave them
        // shifted.
        setValue(0);
        hide();
        return;
    }
    // A range that shrinks below the value pulls the value down, which shifts the page too.
    setRange(0, beyond);
    setPageStep(shown);
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setGeometry(0, area_->height() - height, shown, height);
    show();
    raise();
}

void PageReach::reveal(const QWidget *control)
{
    if (pending_)
        relayout(); // the range of the page as it is now
    if (isHidden())
        return;
    const int margin = int(std::ceil(PageLabel::kCellPixels));
    const QRect r = control->geometry();
    // setValue() keeps the result in range. With a margin of 7, a left of -20 at value 50 gives
    // 23, which puts the left at 7.
    if (r.left() < 0)
        setValue(value() + r.left() - margin);
    else if (r.right() >= shownWidth())
        setValue(value() + r.right() + 1 - shownWidth() + margin);
}

void PageReach::shiftTo(int pixels)
{
    page_->setShift(pixels);
    for (ButtonView *link : links_)
        link->setShift(pixels);
}

void PageReach::pageTextChanged()
{
    if (page_->isEmpty())
        setValue(0);
    schedule();
}

} // namespace glimmet::qt
