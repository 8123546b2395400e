#include "platform/qt/PageLabel.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/FontMapping.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace glimmet::qt {

PageLabel::PageLabel(Label &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setFont(pageFont());
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedCaption);
}

PageLabel::~PageLabel()
{
    model_.setObserver({});
}

void PageLabel::modelChanged(unsigned flags)
{
    if (flags & ChangedCaption) {
        stale_ = true;
        update();
    }
    applyControl(model_, this, flags);
}

void PageLabel::splitLines()
{
    if (!stale_)
        return;
    stale_ = false;
    text_ = model_.caption();
    starts_.clear();
    if (text_.isEmpty())
        return;
    starts_.push_back(0);
    for (qsizetype i = text_.indexOf(QLatin1Char('\n')); i >= 0; i = text_.indexOf(QLatin1Char('\n'), i + 1)) {
        if (i + 1 < text_.size())
            starts_.push_back(i + 1);
    }
}

int PageLabel::lineCount()
{
    splitLines();
    return int(starts_.size());
}

QString PageLabel::lineText(int k)
{
    splitLines();
    if (k < 0 || size_t(k) >= starts_.size())
        return QString();
    const qsizetype start = starts_[size_t(k)];
    qsizetype end = text_.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text_.size();
    return text_.mid(start, end - start);
}

void PageLabel::paintEvent(QPaintEvent *event)
{
    splitLines();
    if (starts_.empty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = event->rect();
    const int first = std::max(0, area.top() / kLinePixels);
    const int last = std::min(int(starts_.size()) - 1, area.bottom() / kLinePixels);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    for (int k = first; k <= last; ++k) {
        const QRect line(0, k * kLinePixels, width(), kLinePixels);
        painter.drawText(line, flags, lineText(k));
    }
}

} // namespace glimmet::qt
