// The text box `tb` as assistive technology sees it: an editable text
// whose characters, caret and selection are the model's, in UTF-16 units
// (Qt's QAccessibleTextInterface). TextView installs the factory that makes
// one for each text view.
//
// A text asked for (text(start, end)) is at most kTextLimit units from its
// start: a client that asks for all of a text of gigabytes gets its first
// units rather than a string of all of them. The text at, before or after
// an offset (a character, word, line...) is found within kBoundaryWindow
// units on either side of the offset, by Qt's own rules, rather than in a
// string of the whole text.
#pragma once

#include <QAccessibleWidget>

namespace glimmet {
class TextBox;
}

namespace glimmet::qt {

class TextView;

class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    static constexpr qint64 kTextLimit = qint64(1) << 20;
    static constexpr int kBoundaryWindow = 64 * 1024;

    explicit TextViewAccessible(TextView *view);

    // The accessibility factory: a TextViewAccessible for a TextView, else null.
    static QAccessibleInterface *make(const QString &key, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;

    void selection(int index, int *start, int *end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int *start, int *end) const override;

private:
    // What `ask` finds in the window of the text around `offset`, with the
    // offsets it gives back as the whole text's.
    template <class Ask>
    QString inWindow(int offset, int *start, int *end, Ask ask) const;
    TextView *view() const;
    const TextBox &box() const;
};

} // namespace glimmet::qt
