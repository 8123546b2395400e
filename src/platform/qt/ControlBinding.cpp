#include "platform/qt/ControlBinding.h"

#include "platform/qt/Twips.h"

#include <QWidget>

namespace glimmet::qt {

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
        widget->setVisible(c.visible());
}

} // namespace glimmet::qt
