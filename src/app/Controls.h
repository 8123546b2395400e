// Control models: the controls of the viewer's windows as plain objects.
//
// Each model holds exactly the properties the viewer reads and writes. Sizes
// and positions are twips, as single-precision numbers. A model knows nothing
// of any widget: a platform binding registers an observer and mirrors every
// change onto its widget (15 twips = 1 pixel on the desktop), and it calls the
// window's handlers for the user's events.
//
// Refusals follow the toolkit the viewer was designed on: a negative width or
// height is refused (the setter returns false and the control keeps its size);
// positions may be negative.
#pragma once

#include "guide/PageGap.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace glimmet {

class Picture;

// What changed on a control; an observer may use it to skip needless work.
enum ChangeFlag : unsigned {
    ChangedGeometry = 1u << 0,
    ChangedVisible = 1u << 1,
    ChangedEnabled = 1u << 2,
    ChangedCaption = 1u << 3,
    ChangedValue = 1u << 4,   // scroll range or position, selection, checked flag
    ChangedContent = 1u << 5, // text box text, picture, font, margin, stretch
    ChangedPosition = 1u << 6, // a window's left or top was set (with ChangedGeometry)
    ChangedGrown = 1u << 7,    // text box text: units were added at its end (TextBox::grownFrom)
};

// Base of every control model: place, size, visibility, enabled state.
class Control {
public:
    using Observer = std::function<void(unsigned changeFlags)>;

    virtual ~Control() = default;

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setLeft(float v);
    void setTop(float v);
    // Return false, and change nothing, for a negative size.
    bool setWidth(float v);
    bool setHeight(float v);

    // One observer per control (the platform binding); empty by default.
    void setObserver(Observer o) { observer_ = std::move(o); }

protected:
    void notify(unsigned flags)
    {
        if (observer_)
            observer_(flags);
    }

private:
    bool visible_ = true;
    bool enabled_ = true;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Observer observer_;
};

// A label or a command button: a control with a caption.
class CaptionControl : public Control {
public:
    const QString &caption() const { return caption_; }
    virtual void setCaption(const QString &c);

private:
    QString caption_;
};

using Label = CaptionControl;
using Button = CaptionControl;
using Frame = Control;

// The page label: a label whose caption is the rendered page, with the gaps
// of its lines with links kept beside it, so that a binding can draw each
// line on its grid of character cells. The gaps describe the caption they
// came with: setting the caption drops them, and appendPage() adds text
// and its gaps together.
class PageLabelModel : public CaptionControl {
public:
    void setCaption(const QString &c) override;
    // Appends `text` to the caption; `gaps` count their offsets from the
    // start of `text`, in order, each within one line of it.
    void appendPage(const QString &text, const std::vector<PageGap> &gaps);
    // The gaps of the caption, in order of their starts.
    const std::vector<PageGap> &gaps() const { return gaps_; }

private:
    std::vector<PageGap> gaps_;
};

// Vertical scroll bar. The position stays within 0 and the maximum; lowering
// the maximum below the position moves the position there. Every change of
// the position runs the change handler.
class ScrollBar : public Control {
public:
    int max() const { return max_; }
    int value() const { return value_; }
    void setMax(int m);
    // The bar keeps v within 0 and its maximum; the handler runs only when
    // the position changed.
    void setValue(int v);

    std::function<void()> onChange;

private:
    int max_ = 0;
    int value_ = 0;
};

// The picture control. The picture is the platform's decoded image, shared;
// null when the control holds none.
class ImageControl : public Control {
public:
    const std::shared_ptr<const Picture> &picture() const { return picture_; }
    void setPicture(std::shared_ptr<const Picture> p);
    bool stretch() const { return stretch_; }
    void setStretch(bool s);

private:
    std::shared_ptr<const Picture> picture_;
    bool stretch_ = false;
};

// One menu item. Separators are items whose caption is "-".
class MenuItem {
public:
    using Observer = std::function<void()>;

    MenuItem(QString caption, QString shortcut = {}) : caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}

    const QString &caption() const { return caption_; }
    // The shortcut as a key sequence text ("Ctrl+S", "F3"), empty for none.
    const QString &shortcut() const { return shortcut_; }
    bool isSeparator() const { return caption_ == QLatin1String("-"); }

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool checked() const { return checked_; }
    void setChecked(bool c);
    // A checkable item shows its mark's place even while unchecked.
    bool checkable() const { return checkable_; }
    void setCheckable(bool c) { checkable_ = c; }

    void setObserver(Observer o) { observer_ = std::move(o); }

private:
    void notify()
    {
        if (observer_)
            observer_();
    }
    QString caption_;
    QString shortcut_;
    bool visible_ = true;
    bool enabled_ = true;
    bool checked_ = false;
    bool checkable_ = false;
    Observer observer_;
};

// A top-level menu with its item array, addressed by index.
class Menu {
public:
    Menu(QString caption, std::vector<MenuItem> items) : caption_(std::move(caption)), items_(std::move(items)) {}

    const QString &caption() const { return caption_; }
    // Whether the menu shows: the held state while one is held, else its own.
    bool visible() const { return held_ ? *held_ : visible_; }
    // Sets the menu's own state; while a state is held it takes effect on release.
    void setVisible(bool v);
    // Holds the shown state at `v` whatever the menu's own state is, until
    // releaseVisible(): a view laid over the window's own (a styled guide
    // page) shows the menu it needs, and the window's own commands go on
    // setting the state that shows again when that view goes.
    void holdVisible(bool v);
    void releaseVisible();
    int count() const { return int(items_.size()); }
    // Precondition: 0 <= i < count().
    MenuItem &item(int i) { return items_[size_t(i)]; }
    const MenuItem &item(int i) const { return items_[size_t(i)]; }
    // Shows or hides items first..last, in order.
    void setItemsVisible(int first, int last, bool v);

    // The same, by the item's name in its menu's enum (MenuItems.h).
    template <typename Item, std::enable_if_t<std::is_enum_v<Item>, int> = 0>
    MenuItem &item(Item i)
    {
        return item(int(i));
    }
    template <typename Item, std::enable_if_t<std::is_enum_v<Item>, int> = 0>
    const MenuItem &item(Item i) const
    {
        return item(int(i));
    }
    template <typename Item, std::enable_if_t<std::is_enum_v<Item>, int> = 0>
    void setItemsVisible(Item first, Item last, bool v)
    {
        setItemsVisible(int(first), int(last), v);
    }

    void setObserver(std::function<void()> o) { observer_ = std::move(o); }

private:
    QString caption_;
    std::vector<MenuItem> items_;
    bool visible_ = true;
    std::optional<bool> held_;
    std::function<void()> observer_;
};

// A top-level window: caption, outer rectangle and inner (client) size.
// The frame adds a fixed amount to the inner size: the platform reports it.
class WindowModel {
public:
    using Observer = std::function<void(unsigned changeFlags)>;

    WindowModel(float frameWidth, float frameHeight) : frameW_(frameWidth), frameH_(frameHeight) {}

    // The caption shown: the held one while one is held, else the window's own.
    const QString &caption() const { return held_ ? *held_ : caption_; }
    // Sets the window's own caption; while one is held it shows on release.
    void setCaption(const QString &c);
    // Shows `c` whatever the window's own caption is, until releaseCaption():
    // a view laid over the window's own (a styled guide page) titles the
    // window while the window's own commands keep their caption beneath.
    void holdCaption(const QString &c);
    void releaseCaption();

    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return scaleWidth_ + frameW_; }
    float height() const { return scaleHeight_ + frameH_; }
    float scaleWidth() const { return scaleWidth_; }
    float scaleHeight() const { return scaleHeight_; }

    void setLeft(float v);
    void setTop(float v);
    // Outer size. Refused (false) when the inner size would be negative.
    bool setWidth(float v);
    bool setHeight(float v);
    // Inner size, as the user or the platform sets it. Refused when negative.
    bool setScaleSize(float w, float h);

    void setObserver(Observer o) { observer_ = std::move(o); }
    // Runs after the inner size changed (the window's resize handler).
    std::function<void()> onResize;

private:
    void notify(unsigned f)
    {
        if (observer_)
            observer_(f);
    }
    QString caption_;
    std::optional<QString> held_;
    float frameW_, frameH_;
    float left_ = 0, top_ = 0;
    float scaleWidth_ = 0, scaleHeight_ = 0;
    Observer observer_;
};

} // namespace glimmet
