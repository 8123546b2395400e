#include "platform/qt/GuidePageInput.h"

#include "app/MainWindow.h"
#include "platform/qt/ButtonView.h"
#include "platform/qt/PageReach.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/ScrollBarView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace glimmet::qt {

namespace {

Qt::KeyboardModifiers plainModifiers(const QKeyEvent *event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}

} // namespace

GuidePageInput::GuidePageInput(MainWindow &w, QtMainWindow &window) : QObject(&window), w_(w), window_(window)
{
    window_.installEventFilter(this);
}

void GuidePageInput::watch(QWidget *control)
{
    control->installEventFilter(this);
    for (QWidget *child : control->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool GuidePageInput::onPage() const
{
    return !w_.ended() && w_.Frame2.visible() && w_.Label1.visible() && !w_.styled.onView();
}

// On a styled page: Alt+Left and Alt+Right, and the mouse's side buttons,
// are Retrace and Forward, Alt+Home is Main, wherever on the window they
// happen.
bool GuidePageInput::styledPageEvent(QEvent *event)
{
    std::optional<StyledNavButton> button;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (plainModifiers(key) != Qt::AltModifier)
            return false;
        if (key->key() == Qt::Key_Left)
            button = StyledNavButton::Retrace;
        else if (key->key() == Qt::Key_Right)
            button = StyledNavButton::Forward;
        else if (key->key() == Qt::Key_Home)
            button = StyledNavButton::Main;
        else
            return false;
        w_.styledNavClick(*button);
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::BackButton)
        button = StyledNavButton::Retrace;
    else if (mouse->button() == Qt::ForwardButton)
        button = StyledNavButton::Forward;
    else
        return false;
    // The button acts once, when it is released.
    if (event->type() == QEvent::MouseButtonRelease)
        w_.styledNavClick(*button);
    return true;
}

bool GuidePageInput::eventFilter(QObject *watched, QEvent *event)
{
    const bool onWindow = watched == &window_;
    if (!w_.ended() && w_.styled.onView())
        return styledPageEvent(event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!onPage())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (tabKey(key))
            return true;
        // A key that reached the window itself goes on to its key-down
        // handler; one on a control of the page is the page's alone.
        if (pageKey(key))
            return !onWindow;
        return !onWindow && enterKey(watched, key);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !onWindow && onPage() && sideButton(event);
    default:
        return false;
    }
}

bool GuidePageInput::pageKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = plainModifiers(event);
    if (mods == Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_Left: window_.backButton()->click(); return true;
        case Qt::Key_Right: window_.forwardButton()->click(); return true;
        case Qt::Key_Home: window_.mainButton()->click(); return true;
        default: return false;
        }
    }
    if (mods != Qt::NoModifier)
        return false;
    ScrollBar &sb = w_.sb;
    const ScrollBarView *bar = window_.scrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp: sb.setValue(sb.value() - bar->pageStep()); return true;
    case Qt::Key_PageDown: sb.setValue(sb.value() + bar->pageStep()); return true;
    case Qt::Key_Up: sb.setValue(sb.value() - bar->singleStep()); return true;
    case Qt::Key_Down: sb.setValue(sb.value() + bar->singleStep()); return true;
    case Qt::Key_Home: sb.setValue(0); return true;
    case Qt::Key_End: sb.setValue(sb.max()); return true;
    default: return false;
    }
}

bool GuidePageInput::tabKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = plainModifiers(event);
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier)
        return focusLink(true);
    if ((event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Tab) && mods == Qt::ShiftModifier)
        return focusLink(false);
    return false;
}

// From the focused link button on (from the first or the last when none
// has the focus), round to the next shown one. Without a shown link
// button the key goes on to Qt's own focus chain: the navigation bar and
// the scroll bar.
bool GuidePageInput::focusLink(bool next)
{
    int current = -1;
    for (int i = 0; i < kLinkButtons; ++i) {
        if (window_.linkButton(i) == QApplication::focusWidget())
            current = i;
    }
    const int step = next ? 1 : kLinkButtons - 1;
    int i = current >= 0 ? (current + step) % kLinkButtons : (next ? 0 : kLinkButtons - 1);
    for (int tried = 0; tried < kLinkButtons; ++tried, i = (i + step) % kLinkButtons) {
        const Button &model = w_.CmdBtn[size_t(i)];
        if (model.visible() && model.enabled()) {
            window_.linkButton(i)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            scrollToShow(i);
            window_.pageReach()->reveal(window_.linkButton(i));
            return true;
        }
    }
    return false;
}

// The page shows its lines from the scroll position on, as many as fit
// beside the scroll bar (vislines).
void GuidePageInput::scrollToShow(int link)
{
    const double top = w_.state.linkslots[size_t(link)].top;
    const int line = int(std::floor((top - kPageOrigin) / kPageLineHeight));
    const int fit = std::max(1, w_.vars.vislines.toInt());
    ScrollBar &sb = w_.sb;
    if (line < sb.value())
        sb.setValue(line);
    else if (line >= sb.value() + fit)
        sb.setValue(line - fit + 1);
}

bool GuidePageInput::enterKey(QObject *watched, const QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || plainModifiers(event) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<ButtonView *>(watched);
    if (!button || !button->hasFocus())
        return false;
    button->click();
    return true;
}

bool GuidePageInput::sideButton(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    ButtonView *target = mouse->button() == Qt::BackButton      ? window_.backButton()
                         : mouse->button() == Qt::ForwardButton ? window_.forwardButton()
                                                                 : nullptr;
    if (!target)
        return false;
    // The button acts once, when it is released.
    if (event->type() == QEvent::MouseButtonRelease)
        target->click();
    return true;
}

} // namespace glimmet::qt
