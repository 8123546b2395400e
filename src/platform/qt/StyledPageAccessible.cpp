/*
 * Translates accessibility calls into calls on the styled page view. The page object keeps no
 * state: it reads text, selection, caret and geometry from the view and its layout on each call,
 * and passes selection and caret changes to the view's select(). Link objects are made when first
 * asked for and registered with Qt, and their ids are kept in the view's accessibleLinks_, so that
 * a later request finds the same object. A link object holds only a guarded view pointer and an
 * index, so its methods that read the page check isValid() first.
 */
#include "platform/qt/StyledPageAccessible.h"

#include "platform/qt/StyledPageLayout.h"
#include "platform/qt/StyledPageView.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace glimmet::qt {

namespace {

// Zero for a null view and for a view without a page, so an index below this count also proves
// that page() can be dereferenced.
int linkCountOf(const StyledPageView *view)
{
    return view && view->page() ? int(view->page()->links.size()) : 0;
}

} // namespace

// --- The page ---

StyledPageAccessible::StyledPageAccessible(StyledPageView *view) : QAccessibleWidget(view, QAccessible::Document) {}

QAccessibleInterface *StyledPageAccessible::make(const QString &key, QObject *object)
{
    // The name match is what makes the static_cast sound: Qt passes as key the name of the
    // object's class or of one of its bases.
    if (key == QLatin1String(StyledPageView::staticMetaObject.className()))
        return new StyledPageAccessible(static_cast<StyledPageView *>(object));
    return nullptr;
}

StyledPageView *StyledPageAccessible::view() const
{
    return static_cast<StyledPageView *>(widget());
}

void *StyledPageAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The text interface is a second base class, so the cast must adjust the pointer before it
    // turns into a void pointer.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State StyledPageAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

int StyledPageAccessible::childCount() const
{
    return linkCountOf(view());
}

QAccessibleInterface *StyledPageAccessible::child(int index) const
{
    StyledPageView *v = view();
    if (index < 0 || index >= linkCountOf(v))
        return nullptr;
    // An id of 0 means that the link has no object yet. The list grows to the link count on
    // demand: with 3 links, asking for child 2 first leaves 0, 0 and the new id.
    std::vector<QAccessible::Id> &ids = v->accessibleLinks_;
    if (ids.size() < size_t(linkCountOf(v)))
        ids.resize(size_t(linkCountOf(v)), 0);
    QAccessible::Id &id = ids[size_t(index)];
    // Registering hands the object to Qt's accessibility cache, which owns it until its id is
    // deleted there.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new StyledLinkAccessible(v, index));
    return QAccessible::accessibleInterface(id);
}

int StyledPageAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *link = dynamic_cast<const StyledLinkAccessible *>(child);
    // A null child or one of another class fails the cast, and a link of another view fails the
    // parent comparison; both give -1.
    return link && link->isValid() && link->parent() == this ? link->link() : -1;
}

QAccessibleInterface *StyledPageAccessible::childAt(int x, int y) const
{
    // Assistive technology gives screen coordinates, while linkAt is asked in the viewport's own.
    const int link = view()->linkAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return link >= 0 ? child(link) : nullptr;
}

QAccessibleInterface *StyledPageAccessible::focusChild() const
{
    // The view can have a focused link without having the keyboard focus, so both are checked.
    if (view()->hasFocus() && view()->focusedLink() >= 0)
        return child(view()->focusedLink());
    return QAccessibleWidget::focusChild();
}

void StyledPageAccessible::selection(int index, int *start, int *end) const
{
    *start = *end = 0;
    // There is at most one selection, so another index leaves 0 and 0. The end is exclusive: start
    // 5 with length 3 is reported as 5 and 8.
    if (index == 0 && view()->selectionLength() > 0) {
        *start = view()->selectionStart();
        *end = view()->selectionStart() + view()->selectionLength();
    }
}

int StyledPageAccessible::selectionCount() const
{
    return view()->selectionLength() > 0 ? 1 : 0;
}

void StyledPageAccessible::addSelection(int start, int end)
{
    // With a single selection to offer, adding one replaces the present one.
    setSelection(0, start, end);
}

void StyledPageAccessible::removeSelection(int)
{
    // Selecting from the caret to itself leaves an empty range there.
    view()->select(view()->caret_, view()->caret_, true);
}

void StyledPageAccessible::setSelection(int, int start, int end)
{
    view()->select(start, end, true);
}

int StyledPageAccessible::cursorPosition() const
{
    return view()->caret_;
}

void StyledPageAccessible::setCursorPosition(int position)
{
    view()->select(position, position, true);
}

QString StyledPageAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return text(0, characterCount());
    // A page without a title is named by its node; without a page the base class answers.
    if (t == QAccessible::Name && view()->page())
        return view()->page()->title.isEmpty() ? view()->page()->node : view()->page()->title;
    return QAccessibleWidget::text(t);
}

QString StyledPageAccessible::text(int start, int end) const
{
    const QString &shown = view()->pageLayout().shownText();
    // The start is clamped first because it is the lower bound for the end. With 10 units, 8 to 3
    // becomes 8 to 8 and gives an empty string, and 4 to 99 becomes 4 to 10.
    start = std::clamp(start, 0, int(shown.size()));
    end = std::clamp(end, start, int(shown.size()));
    return shown.mid(start, end - start);
}

int StyledPageAccessible::characterCount() const
{
    return view()->pageLayout().textLength();
}

QRect StyledPageAccessible::characterRect(int offset) const
{
    const StyledPageLayout &l = view()->pageLayout();
    const QPoint at = view()->pointOf(offset);
    // The size is one cell by one row whatever the character, a tab included.
    return QRect(view()->viewport()->mapToGlobal(at), QSize(int(l.advance()), l.rowHeight()));
}

int StyledPageAccessible::offsetAtPoint(const QPoint &point) const
{
    return view()->positionAt(view()->viewport()->mapFromGlobal(point));
}

void StyledPageAccessible::scrollToSubstring(int start, int end)
{
    // The start is asked for last, so that it is the end left in view when the range is too long
    // to show whole.
    view()->ensureVisible(end);
    view()->ensureVisible(start);
}

// No formatting is reported: the string is empty and so is the range, which starts and ends at the
// offset.
QString StyledPageAccessible::attributes(int offset, int *start, int *end) const
{
    *start = *end = offset;
    return QString();
}

// --- A link ---

StyledLinkAccessible::StyledLinkAccessible(StyledPageView *view, int link) : view_(view), link_(link) {}

bool StyledLinkAccessible::isValid() const
{
    // The guarded pointer turns null when the view is destroyed. The index is compared with the
    // page shown now: link 4 is invalid on a page of 4 links, whose last is 3.
    return view_ && link_ < linkCountOf(view_);
}

QObject *StyledLinkAccessible::object() const
{
    // A link has no QObject behind it, which is why child() registers it and finds it again by id.
    return nullptr;
}

QWindow *StyledLinkAccessible::window() const
{
    // Also null while the top-level widget has no native window yet.
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *StyledLinkAccessible::parent() const
{
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QAccessibleInterface *StyledLinkAccessible::child(int) const
{
    return nullptr;
}

int StyledLinkAccessible::childCount() const
{
    return 0;
}

int StyledLinkAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *StyledLinkAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *StyledLinkAccessible::focusChild() const
{
    return nullptr;
}

QString StyledLinkAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    switch (t) {
    case QAccessible::Name: return view_->page()->links[size_t(link_)].label;
    case QAccessible::Description: return view_->linkToolTip(link_);
    default: return QString();
    }
}

void StyledLinkAccessible::setText(QAccessible::Text, const QString &) {}

QRect StyledLinkAccessible::rect() const
{
    if (!isValid())
        return QRect();
    // A link wrapped over lines has several rectangles, and the result is the box around them,
    // which may take in text beside the link. Parts at (200, 0) sized 50 by 16 and (0, 16) sized
    // 30 by 16 give (0, 0) sized 250 by 32.
    QRect united;
    for (const QRect &r : view_->linkRects(link_))
        united = united.united(r);
    if (united.isNull())
        return QRect();
    return QRect(view_->viewport()->mapToGlobal(united.topLeft()), united.size());
}

QAccessible::Role StyledLinkAccessible::role() const
{
    return QAccessible::Button;
}

QAccessible::State StyledLinkAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.focused = view_->hasFocus() && view_->focusedLink() == link_;
    const std::vector<QRect> rects = view_->linkRects(link_);
    // One part touching the viewport is enough for the link to count as shown. A link without
    // rectangles is both invisible and offscreen, since any_of over nothing is false.
    const bool shown = std::any_of(rects.begin(), rects.end(),
                                   [&](const QRect &r) { return r.intersects(view_->viewport()->rect()); });
    s.invisible = rects.empty();
    s.offscreen = !shown;
    return s;
}

void *StyledLinkAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList StyledLinkAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void StyledLinkAccessible::doAction(const QString &actionName)
{
    if (!isValid())
        return;
    if (actionName == pressAction())
        view_->activate(link_);
    else if (actionName == setFocusAction()) {
        // Both calls are needed: state() reports the link as focused only when the view has the
        // focus and this is its focused link.
        view_->setFocus(Qt::OtherFocusReason);
        view_->focusLink(link_);
    }
}

QStringList StyledLinkAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Return"), QStringLiteral("Space")};
    return {};
}

} // namespace glimmet::qt
