/*
 * Mirrors a control model's state onto its widget; the covered mark lives on the widget as a
 * dynamic property, so both functions read the same state.
 */
#include "platform/qt/ControlBinding.h"

#include "platform/qt/Twips.h"

#include <QWidget>

namespace glimmet::qt {

namespace {

// The widget property that marks a covered widget.
constexpr char kCovered[] = "glimmetCovered";

bool covered(const QWidget *widget)
{
    // A widget never marked has no such property, and the invalid QVariant reads as false.
    return widget->property(kCovered).toBool();
}

} // namespace

void applyControl(const Control &c, QWidget *widget, unsigned flags, int shiftLeft)
{
    if (flags & ChangedGeometry) {
        const QRect r = toPixelRect(c.left(), c.top(), c.width(), c.height()).translated(-shiftLeft, 0);
        if (widget->geometry() != r)
            widget->setGeometry(r);
    }
    if (flags & ChangedEnabled)
        widget->setEnabled(c.enabled());
    if (flags & ChangedVisible)
        widget->setVisible(c.visible() && !covered(widget));
}

void setCovered(const Control &control, QWidget *widget, bool cover)
{
    if (covered(widget) == cover)
        return;
    widget->setProperty(kCovered, cover);
    // Uncovering a widget whose model is hidden leaves it hidden.
    widget->setVisible(control.visible() && !cover);
}

} // namespace glimmet::qt
