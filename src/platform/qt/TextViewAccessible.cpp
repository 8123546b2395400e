#include "platform/qt/TextViewAccessible.h"

#include "platform/qt/TextView.h"

#include <algorithm>
#include <limits>

namespace glimmet::qt {

namespace {

// Qt counts the text's units in int: positions past the largest int stand at it.
int units(qint64 pos)
{
    return int(std::clamp<qint64>(pos, 0, std::numeric_limits<int>::max()));
}

} // namespace

TextViewAccessible::TextViewAccessible(TextView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface *TextViewAccessible::make(const QString &key, QObject *object)
{
    if (key == QLatin1String(TextView::staticMetaObject.className()))
        return new TextViewAccessible(static_cast<TextView *>(object));
    return nullptr;
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

TextView *TextViewAccessible::view() const
{
    return static_cast<TextView *>(widget());
}

const TextBox &TextViewAccessible::box() const
{
    return view()->model_;
}

void TextViewAccessible::selection(int index, int *start, int *end) const
{
    *start = *end = 0;
    if (index == 0 && box().selLength() > 0) {
        *start = units(box().selStart());
        *end = units(qint64(box().selStart()) + box().selLength());
    }
}

int TextViewAccessible::selectionCount() const
{
    return box().selLength() > 0 ? 1 : 0;
}

void TextViewAccessible::addSelection(int start, int end)
{
    setSelection(0, start, end);
}

void TextViewAccessible::removeSelection(int)
{
    setSelection(0, cursorPosition(), cursorPosition());
}

void TextViewAccessible::setSelection(int, int start, int end)
{
    view()->rules_.select(start, end);
}

int TextViewAccessible::cursorPosition() const
{
    return units(view()->rules_.caret());
}

void TextViewAccessible::setCursorPosition(int position)
{
    view()->rules_.moveCaret(position, false);
}

QString TextViewAccessible::text(int start, int end) const
{
    return box().textMid(start, std::min<qint64>(qint64(end) - start, kTextLimit));
}

int TextViewAccessible::characterCount() const
{
    return units(box().length());
}

QRect TextViewAccessible::characterRect(int offset) const
{
    const QPoint at = view()->pointOf(offset);
    return QRect(view()->viewport()->mapToGlobal(at), QSize(int(view()->layout_.advance()), view()->layout_.rowHeight()));
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    return units(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
}

void TextViewAccessible::scrollToSubstring(int start, int end)
{
    setSelection(0, start, end);
}

QString TextViewAccessible::attributes(int offset, int *start, int *end) const
{
    *start = *end = offset;
    return QString();
}

} // namespace glimmet::qt
