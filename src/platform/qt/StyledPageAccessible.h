// The styled page as assistive technology sees it: a read-only document
// whose text is the page's shown text (StyledPage::shownText(), in UTF-16
// units, with its selection), and whose children are the page's links, one
// button each (child k is link k), named by its label, described by its
// target, whose press action follows it as a click does. StyledPageView
// installs the factory that makes one for each view, and owns the link
// buttons it hands out: they go with the page they belong to.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

namespace glimmet::qt {

class StyledPageView;

class StyledPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StyledPageAccessible(StyledPageView *view);

    // The accessibility factory: a StyledPageAccessible for a StyledPageView, else null.
    static QAccessibleInterface *make(const QString &key, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    void selection(int index, int *start, int *end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text t) const override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int *start, int *end) const override;

private:
    StyledPageView *view() const;
};

// One link of a styled page as a button.
class StyledLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StyledLinkAccessible(StyledPageView *view, int link);

    int link() const { return link_; }

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<StyledPageView> view_;
    int link_;
};

} // namespace glimmet::qt
