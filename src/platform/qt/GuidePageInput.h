// The keys and mouse buttons of a guide page, as users of viewers expect
// them, beside the designed ones (no menu changes):
//
// - Page Up / Page Down, Up / Down, Home / End move the page's scroll bar
//   by its large change, by one line, or to its ends;
// - Alt+Left is Back, Alt+Right Forward, Alt+Home Main, and the mouse's
//   back and forward side buttons are Back and Forward (a click on the
//   navigation bar's button);
// - Tab and Shift+Tab move the focus between the shown link buttons, in
//   their order and round, and scroll the page (down or up, and sideways on
//   a page wider than the window: PageReach.h) so that the focused one
//   shows; Enter, like Space, clicks the focused button.
//
// Each acts only while the guide page is shown (the navigation bar and the
// page label visible, no styled page over them) and the program has not
// ended. On a styled guide page, Alt+Left/Right and the side buttons are
// its Retrace and Forward instead, and Alt+Home its Main. Scrolling sets the
// scroll bar model's position, so the viewer's change handler moves the
// page. The keys act wherever the focus is on the page: on a control of the
// page (watch() it), or on none, where the key then also goes on to the
// window's key-down handler as designed (Esc still ends the program there,
// and does nothing on a control).
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace glimmet {
class MainWindow;
}

namespace glimmet::qt {

class QtMainWindow;

class GuidePageInput : public QObject {
    Q_OBJECT
public:
    // Both windows must outlive the object; it watches `window` itself.
    GuidePageInput(MainWindow &w, QtMainWindow &window);

    // Watches a control of the page and its children.
    void watch(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onPage() const;
    bool styledPageEvent(QEvent *event);
    bool pageKey(const QKeyEvent *event);
    bool tabKey(const QKeyEvent *event);
    bool enterKey(QObject *watched, const QKeyEvent *event);
    bool sideButton(QEvent *event);
    bool focusLink(bool next);
    void scrollToShow(int link);

    MainWindow &w_;
    QtMainWindow &window_;
};

} // namespace glimmet::qt
