// The navigation bar `Frame2`: a borderless strip at the top of the window,
// as high as its model (485 twips), holding Main, Back and Forward, with two
// etched line pairs along it: a line in the palette's Text colour at y 0 and
// 400 twips, and one in its Base colour a pixel (15 twips) below each. It is
// stacked above the page label and the link buttons, so a page line or
// button scrolled above its lower edge is hidden by it. A styled guide page
// shows it too (with the styled page's own buttons), whatever the model says.
#pragma once

#include "app/Controls.h"

#include <QWidget>

namespace glimmet::qt {

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(Frame &model, QWidget *parent);
    ~NavigationBar() override;

    // Whether a styled guide page is on view: the bar then shows.
    void setStyledPage(bool onView);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged(unsigned flags);

    Frame &model_;
    bool styledPage_ = false;
};

} // namespace glimmet::qt
