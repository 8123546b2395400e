/*
 * Setters store the new state first and then call the registered observer synchronously, so an
 * observer that reads the model back sees the new value. Most of them return early when the value
 * is unchanged, which keeps an observer that writes the same value back from looping. Menus and
 * windows layer a held value over their own one, and what they report depends on which of the two
 * shows.
 */
#include "app/Controls.h"

#include "platform/Platform.h"

namespace glimmet {

void Control::setVisible(bool v)
{
    if (visible_ == v)
        return;
    visible_ = v;
    notify(ChangedVisible);
}

void Control::setEnabled(bool e)
{
    if (enabled_ == e)
        return;
    enabled_ = e;
    notify(ChangedEnabled);
}

void Control::setLeft(float v)
{
    if (left_ == v)
        return;
    left_ = v;
    notify(ChangedGeometry);
}

void Control::setTop(float v)
{
    if (top_ == v)
        return;
    top_ = v;
    notify(ChangedGeometry);
}

bool Control::setWidth(float v)
{
    if (v < 0)
        return false;
    if (width_ != v) {
        width_ = v;
        notify(ChangedGeometry);
    }
    return true;
}

bool Control::setHeight(float v)
{
    if (v < 0)
        return false;
    if (height_ != v) {
        height_ = v;
        notify(ChangedGeometry);
    }
    return true;
}

void CaptionControl::setCaption(const QString &c)
{
    // Assigning only shares the text (QString is implicitly shared), while
    // comparing two long page texts reads both whole: an equal text set
    // again still notifies, and only an empty one set again is skipped.
    if (c.isEmpty() && caption_.isEmpty())
        return;
    caption_ = c;
    notify(ChangedCaption);
}

void PageLabelModel::setCaption(const QString &c)
{
    // The gaps go first because the base setter notifies: an observer redrawing then must not pair
    // the new caption with old offsets.
    gaps_.clear();
    CaptionControl::setCaption(c);
}

void PageLabelModel::appendPage(const QString &text, const std::vector<PageGap> &gaps)
{
    // Offsets move from the start of the text to the start of the caption: with 100 units already
    // there, a gap at 5 to 8 is stored as 105 to 108. The base setter is called by name below,
    // since the override would clear these gaps.
    const qsizetype offset = caption().size();
    for (const PageGap &g : gaps)
        gaps_.push_back({g.start + offset, g.end + offset, g.cell});
    CaptionControl::setCaption(caption() + text);
}

void ScrollBar::setMax(int m)
{
    max_ = m < 0 ? 0 : m;
    // The observer hears of the range before the position follows. With value 8, setMax(5)
    // notifies here, then setValue(5) notifies again and runs onChange.
    notify(ChangedValue);
    if (value_ > max_)
        setValue(max_);
}

void ScrollBar::setValue(int v)
{
    if (v < 0)
        v = 0;
    if (v > max_)
        v = max_;
    if (v == value_)
        return;
    value_ = v;
    notify(ChangedValue);
    if (onChange)
        onChange();
}

void ImageControl::setPicture(std::shared_ptr<const Picture> p)
{
    picture_ = std::move(p);
    notify(ChangedContent);
}

void ImageControl::setStretch(bool s)
{
    if (stretch_ == s)
        return;
    stretch_ = s;
    notify(ChangedContent);
}

void MenuItem::setVisible(bool v)
{
    if (visible_ == v)
        return;
    visible_ = v;
    notify();
}

void MenuItem::setEnabled(bool e)
{
    if (enabled_ == e)
        return;
    enabled_ = e;
    notify();
}

void MenuItem::setChecked(bool c)
{
    if (checked_ == c)
        return;
    checked_ = c;
    notify();
}

void Menu::setVisible(bool v)
{
    if (visible_ == v)
        return;
    // Observers care about the shown state, so it is compared before and after; while a state is
    // held, this change stays silent.
    const bool before = visible();
    visible_ = v;
    if (observer_ && visible() != before)
        observer_();
}

void Menu::holdVisible(bool v)
{
    const bool before = visible();
    held_ = v;
    if (observer_ && visible() != before)
        observer_();
}

void Menu::releaseVisible()
{
    const bool before = visible();
    held_.reset();
    if (observer_ && visible() != before)
        observer_();
}

void Menu::setItemsVisible(int first, int last, bool v)
{
    for (int i = first; i <= last && i < count(); ++i)
        item(i).setVisible(v);
}

void WindowModel::setCaption(const QString &c)
{
    caption_ = c;
    if (!held_)
        notify(ChangedCaption);
}

void WindowModel::holdCaption(const QString &c)
{
    held_ = c;
    notify(ChangedCaption);
}

void WindowModel::releaseCaption()
{
    if (!held_)
        return;
    held_.reset();
    notify(ChangedCaption);
}

void WindowModel::setLeft(float v)
{
    left_ = v;
    notify(ChangedGeometry | ChangedPosition);
}

void WindowModel::setTop(float v)
{
    top_ = v;
    notify(ChangedGeometry | ChangedPosition);
}

bool WindowModel::setWidth(float v)
{
    // The outer width becomes an inner one: with a frame of 120, a width of 100 gives -20 and is
    // refused.
    return setScaleSize(v - frameW_, scaleHeight_);
}

bool WindowModel::setHeight(float v)
{
    return setScaleSize(scaleWidth_, v - frameH_);
}

bool WindowModel::setScaleSize(float w, float h)
{
    if (w < 0 || h < 0)
        return false;
    if (w == scaleWidth_ && h == scaleHeight_)
        return true;
    scaleWidth_ = w;
    scaleHeight_ = h;
    notify(ChangedGeometry);
    // The handler runs last, when the size is stored and the observer has been told.
    if (onResize)
        onResize();
    return true;
}

} // namespace glimmet
