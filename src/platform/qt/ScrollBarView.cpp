/*
 * Keeps a Qt scroll bar and its model in step: a user's move reaches the model through
 * valueChanged, and a model change comes back through an observer that sets the bar.
 */
#include "platform/qt/ScrollBarView.h"

#include "platform/qt/ControlBinding.h"

#include <QSignalBlocker>

namespace glimmet::qt {

ScrollBarView::ScrollBarView(ScrollBar &model, QWidget *parent) : QScrollBar(Qt::Vertical, parent), model_(model)
{
    setTracking(false);
    setSingleStep(1);
    setPageStep(15);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBarView::userChanged);
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedValue);
}

ScrollBarView::~ScrollBarView()
{
    // The observer captures this object, so the model must drop it before the bar is gone.
    model_.setObserver({});
}

void ScrollBarView::modelChanged(unsigned flags)
{
    if (flags & ChangedValue) {
        // With signals on, these calls would send the model's own change back to it as a user's
        // move.
        const QSignalBlocker quiet(this);
        // The range goes first because Qt clamps a value to it: 40 set under an old maximum of 20
        // would stop at 20.
        if (maximum() != model_.max() || minimum() != 0)
            setRange(0, model_.max());
        if (value() != model_.value())
            setValue(model_.value());
    }
    applyControl(model_, this, flags);
}

void ScrollBarView::userChanged(int value)
{
    model_.setValue(value);
    // The model may keep another position (its range is the truth).
    if (this->value() != model_.value()) {
        const QSignalBlocker quiet(this);
        setValue(model_.value());
    }
}

} // namespace glimmet::qt
