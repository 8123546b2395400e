/*
 * Answers assistive technology's questions about the text box straight from its model and its
 * view, keeping no text or caret of its own. Reads go to the model, points and rectangles to the
 * view, and changes of caret or selection go through the view's editing rules, as the user's own
 * moves do. Positions are 64-bit inside and int towards Qt, so they pass through units() on the
 * way out. Word and line questions are asked of a small copy cut from around the offset.
 */
#include "platform/qt/TextViewAccessible.h"

#include "platform/qt/TextView.h"

#include <algorithm>
#include <limits>

namespace glimmet::qt {

namespace {

// Qt counts the text's units in int: positions past the largest int stand at it.
int units(qint64 pos)
{
    // Clamping before the cast keeps a far position from wrapping to a negative one: 3000000000
    // becomes 2147483647.
    return int(std::clamp<qint64>(pos, 0, std::numeric_limits<int>::max()));
}

// A part of the text, for Qt's own rules of words and lines (which read
// all of the text they are given): nothing else of it is asked for.
class TextWindow : public QAccessibleTextInterface {
public:
    TextWindow(QString text, int caret) : text_(std::move(text)), caret_(caret) {}
    // Qt's boundary search reads only text(), characterCount() and cursorPosition(); the other
    // overrides are there because the base declares them pure virtual.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return caret_; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = *end = 0;
        return QString();
    }

private:
    QString text_;
    int caret_;
};

} // namespace

TextViewAccessible::TextViewAccessible(TextView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface *TextViewAccessible::make(const QString &key, QObject *object)
{
    // The static_cast below rests on this exact match of class names. Null for any other class
    // lets Qt try its other factories.
    if (key == QLatin1String(TextView::staticMetaObject.className()))
        return new TextViewAccessible(static_cast<TextView *>(object));
    return nullptr;
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The pointer leaves as void*, so it must first be cast to the text interface: with two bases,
    // plain `this` would be the wrong address for it.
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
    // There is one selection at most, so any index but 0 gives the empty range 0, 0. The end is
    // added up in 64 bits and clamped after, so the sum cannot overflow an int.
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
    // An empty range at the caret drops the selection and leaves the caret where it is.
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
    // The length is worked out in 64 bits and then capped: text(100, 3000000) gives the 1048576
    // units from 100 on.
    return box().textMid(start, std::min<qint64>(qint64(end) - start, kTextLimit));
}

// The window's answer is in the window's own offsets and is shifted back by `from`. For offset
// 100000 in a long text the window is 34464 to 165536 and `ask` gets 65536; a word found at 65540
// is reported at 100004.
template <class Ask>
QString TextViewAccessible::inWindow(int offset, int *start, int *end, Ask ask) const
{
    const int caret = cursorPosition();
    // This has to come before the window is cut, or the window would lie around the text's start
    // instead of the caret.
    if (offset == -2) // Qt's "at the caret"
        offset = caret;
    const qint64 count = box().length();
    const qint64 from = std::clamp<qint64>(qint64(offset) - kBoundaryWindow, 0, count);
    // With `from` as the lower bound the length is never negative: an offset far past the end
    // gives an empty window at the end.
    const qint64 to = std::clamp<qint64>(qint64(offset) + kBoundaryWindow, from, count);
    const TextWindow window(box().textMid(from, to - from), units(caret - from));
    const QString found = ask(window, int(qint64(offset) - from));
    for (int *at : {start, end}) {
        // A negative offset is Qt's sign that nothing was found and must stay as it is; shifting
        // it would make it look like a real place.
        if (*at >= 0)
            *at = units(*at + from);
    }
    return found;
}

QString TextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    return inWindow(offset, start, end, [&](const TextWindow &w, int at) { return w.textBeforeOffset(at, type, start, end); });
}

QString TextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    return inWindow(offset, start, end, [&](const TextWindow &w, int at) { return w.textAfterOffset(at, type, start, end); });
}

QString TextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    return inWindow(offset, start, end, [&](const TextWindow &w, int at) { return w.textAtOffset(at, type, start, end); });
}

int TextViewAccessible::characterCount() const
{
    return units(box().length());
}

QRect TextViewAccessible::characterRect(int offset) const
{
    const QPoint at = view()->pointOf(offset);
    // Every character is reported one advance wide and one row high, whatever its glyph. The
    // view's point is in viewport coordinates, while Qt's interface wants the screen's.
    return QRect(view()->viewport()->mapToGlobal(at), QSize(int(view()->layout_.advance()), view()->layout_.rowHeight()));
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    return units(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
}

void TextViewAccessible::scrollToSubstring(int start, int end)
{
    // The range becomes the selection, so this replaces what the user had selected.
    setSelection(0, start, end);
}

QString TextViewAccessible::attributes(int offset, int *start, int *end) const
{
    *start = *end = offset;
    // The empty run at `offset` says that no attributes are reported.
    return QString();
}

} // namespace glimmet::qt
