/*
 * Keeps a push button in step with its model. The constructor registers an observer, and
 * modelChanged then handles each flagged change, always passing on the sideways shift so that a
 * geometry update does not undo it.
 */
#include "platform/qt/ButtonView.h"

#include "platform/qt/ControlBinding.h"

namespace glimmet::qt {

ButtonView::ButtonView(Button &model, std::function<void()> onClick, QWidget *parent)
    : QPushButton(parent), model_(model)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [click = std::move(onClick)] {
        if (click)
            click();
    });
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedCaption);
}

ButtonView::~ButtonView()
{
    // The observer holds this view's address, so it goes before the view does.
    model_.setObserver({});
}

void ButtonView::modelChanged(unsigned flags)
{
    if (flags & ChangedCaption)
        setText(model_.caption());
    applyControl(model_, this, flags, shift_);
}

void ButtonView::setShift(int pixels)
{
    if (pixels == shift_)
        return;
    shift_ = pixels;
    applyControl(model_, this, ChangedGeometry, shift_);
}

} // namespace glimmet::qt
