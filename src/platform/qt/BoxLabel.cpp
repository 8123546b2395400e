#include "platform/qt/BoxLabel.h"

#include "platform/qt/ControlBinding.h"

#include <QPainter>

namespace glimmet::qt {

BoxLabel::BoxLabel(Label &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setAutoFillBackground(true);
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedCaption);
}

BoxLabel::~BoxLabel()
{
    model_.setObserver({});
}

void BoxLabel::modelChanged(unsigned flags)
{
    if (flags & ChangedCaption)
        update();
    applyControl(model_, this, flags);
}

void BoxLabel::paintEvent(QPaintEvent *)
{
    // The box holds a few hundred characters at most: more than one
    // character a pixel of its area can never show.
    const qsizetype shown = qsizetype(width()) * height() / 4 + 256;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                     model_.caption().left(shown));
}

} // namespace glimmet::qt
