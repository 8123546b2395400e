// The styled guide page on the desktop: MainWindow's styled page model and
// navigation buttons mirrored onto a StyledPageView and eight buttons in the
// navigation bar, and the user's events handed to the viewer.
//
// - While the model is visible the view fills the client area below the
//   navigation bar, the navigation bar shows Contents, Index, Help,
//   Retrace, Browse <, Browse >, Main and Forward (each enabled as its model
//   says), and the plain page's widgets (the text box, the picture, the
//   fixed-box label, the page label, its link buttons and scroll bar, the
//   plain Main, Back and Forward) are covered: hidden whatever their models
//   say, and shown again as they say when the styled page goes.
// - A new page (the model's generation) is set on the view, with its picture
//   for a picture page; the model's selection is set on the view (so a Find
//   match shows selected and scrolled to), and a selection the user makes
//   goes back to the model.
// - A link the view activates is followed (styledLinkClick); the view's
//   back and forward requests (the mouse's side buttons, Alt+Left/Right) are
//   Retrace and Forward.
#pragma once

#include "app/StyledPages.h"

#include <QObject>
#include <QSize>

#include <array>
#include <utility>
#include <vector>

class QWidget;

namespace glimmet {
class MainWindow;
}

namespace glimmet::qt {

class ButtonView;
class NavigationBar;
class StyledPageView;

class StyledPageBinding : public QObject {
    Q_OBJECT
public:
    // The view is made in `area`, the buttons in `bar`; `covered` are the
    // plain page's widgets with their models. All must outlive the binding.
    StyledPageBinding(MainWindow &w, QWidget *area, NavigationBar *bar,
                      std::vector<std::pair<const Control *, QWidget *>> covered);
    ~StyledPageBinding() override;

    StyledPageView *view() const { return view_; }
    ButtonView *button(StyledNavButton b) const { return buttons_[size_t(b)]; }

    // The client area's new size, in pixels.
    void areaResized(QSize size);

private:
    void modelChanged(unsigned flags);
    void showPage();
    void setOnView(bool onView);

    MainWindow &w_;
    NavigationBar *bar_;
    StyledPageView *view_ = nullptr;
    std::array<ButtonView *, kStyledNavButtons> buttons_{};
    std::vector<std::pair<const Control *, QWidget *>> covered_;
    unsigned shownGeneration_ = 0;
    bool onView_ = false;
    int fromView_ = 0; // >0 while a selection of the user's goes to the model
};

} // namespace glimmet::qt
