/*
 * Ties the main window's styled page model to a page view and its navigation buttons. Model
 * changes arrive as flags in one observer, which loads a new page, copies the selection or swaps
 * the view with the covered widgets, while link clicks and history requests go straight to the
 * main window. The last generation loaded keeps a page from being set twice, and a counter keeps
 * the view's own selection from being echoed to it.
 */
#include "platform/qt/StyledPageBinding.h"

#include "app/MainWindow.h"
#include "guide/PageGeometry.h"
#include "platform/qt/ButtonView.h"
#include "platform/qt/ControlBinding.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/NavigationBar.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/StyledPageView.h"
#include "platform/qt/Twips.h"

namespace glimmet::qt {

StyledPageBinding::StyledPageBinding(MainWindow &w, QWidget *area, NavigationBar *bar,
                                     std::vector<std::pair<const Control *, QWidget *>> covered)
    : QObject(area), w_(w), bar_(bar), covered_(std::move(covered))
{
    view_ = new StyledPageView(area);
    view_->hide();
    for (int i = 0; i < kStyledNavButtons; ++i) {
        const StyledNavButton b = StyledNavButton(i);
        buttons_[size_t(i)] = new ButtonView(w_.styled.nav[size_t(i)], [this, b] { w_.styledNavClick(b); }, bar);
        buttons_[size_t(i)]->setFont(navButtonFont());
    }
    connect(view_, &StyledPageView::linkActivated, this, [this](int link) { w_.styledLinkClick(link); });
    connect(view_, &StyledPageView::backRequested, this, [this] { w_.styledNavClick(StyledNavButton::Retrace); });
    connect(view_, &StyledPageView::forwardRequested, this,
            [this] { w_.styledNavClick(StyledNavButton::Forward); });
    // The counter is up during the write, so that modelChanged, run by the model's observer,
    // leaves the view's selection alone.
    connect(view_, &StyledPageView::selectionChanged, this, [this](int start, int length) {
        ++fromView_;
        w_.styled.view.setSelection(start, length);
        --fromView_;
    });
    w_.styled.view.setObserver([this](unsigned flags) { modelChanged(flags); });
    areaResized(area->size());
    // The observer hears only of later changes, so the model's present state is applied once here.
    modelChanged(ChangedVisible | ChangedContent | ChangedValue);
}

StyledPageBinding::~StyledPageBinding()
{
    w_.styled.view.setObserver({});
}

void StyledPageBinding::areaResized(QSize size)
{
    const int top = toPixels(kNavBarHeight);
    // An area shorter than the bar gives height 0, not a negative one: 20 pixels under a bar of
    // 30.
    view_->setGeometry(0, top, size.width(), std::max(0, size.height() - top));
}

void StyledPageBinding::modelChanged(unsigned flags)
{
    const StyledPageModel &model = w_.styled.view;
    // Content comes before the selection, whose positions belong to the new page.
    if ((flags & ChangedContent) && model.generation() != shownGeneration_)
        showPage();
    if ((flags & ChangedValue) && !fromView_ && model.page() &&
        (view_->selectionStart() != model.selectionStart() || view_->selectionLength() != model.selectionLength()))
        view_->setSelection(model.selectionStart(), model.selectionLength());
    if (flags & ChangedVisible)
        setOnView(model.visible());
}

void StyledPageBinding::showPage()
{
    const StyledPageModel &model = w_.styled.view;
    shownGeneration_ = model.generation();
    // No picture, or one of another class, casts to null, and the view then gets an empty image in
    // place of the last page's.
    const auto *picture = dynamic_cast<const QtPicture *>(model.picture().get());
    view_->setPicture(picture ? picture->image() : QImage());
    view_->setPage(model.page());
}

void StyledPageBinding::setOnView(bool onView)
{
    // Without this, a repeated notice of visibility would take the keyboard focus again.
    if (onView == onView_)
        return;
    onView_ = onView;
    for (const auto &[control, widget] : covered_)
        setCovered(*control, widget, onView);
    bar_->setStyledPage(onView);
    view_->setVisible(onView);
    if (onView)
        view_->setFocus(Qt::OtherFocusReason);
}

} // namespace glimmet::qt
