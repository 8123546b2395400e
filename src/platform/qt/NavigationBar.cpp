/*
 * Keeps a strip widget in step with its frame model through an observer, and shows it while the
 * model is visible or a styled page is on view.
 */
#include "platform/qt/NavigationBar.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/Twips.h"

#include <QPainter>

namespace glimmet::qt {

NavigationBar::NavigationBar(Frame &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setAutoFillBackground(true);
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags);
}

NavigationBar::~NavigationBar()
{
    // The observer captures this widget, so it must not outlive it.
    model_.setObserver({});
}

void NavigationBar::modelChanged(unsigned flags)
{
    // Visibility is masked out because applyControl knows only the model and would hide the bar on
    // a styled page.
    applyControl(model_, this, flags & ~unsigned(ChangedVisible));
    if (flags & ChangedVisible)
        setVisible(model_.visible() || styledPage_);
}

void NavigationBar::setStyledPage(bool onView)
{
    styledPage_ = onView;
    setVisible(model_.visible() || styledPage_);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Text);
    const QColor light = palette().color(QPalette::Base);
    // The one-pixel offset is added after conversion, keeping each pair adjacent.
    for (const float y : {0.0f, 400.0f}) {
        const int top = toPixels(y);
        painter.setPen(dark);
        painter.drawLine(0, top, width(), top);
        painter.setPen(light);
        painter.drawLine(0, top + 1, width(), top + 1);
    }
}

} // namespace glimmet::qt
