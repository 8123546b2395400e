// The navigation bar `Frame2`: a borderless strip at the top of the window,
// as high as its model (485 twips), holding Main, Back and Forward, with two
// etched line pairs along it: a line in the palette's Text colour at y 0 and
// 400 twips, and one in its Base colour a pixel (15 twips) below each. It is
// stacked above the page label and the link buttons, so a page line or
// button scrolled above its lower edge is hidden by it.
#pragma once

#include "app/Controls.h"

#include <QWidget>

namespace glimmet::qt {

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(Frame &model, QWidget *parent);
    ~NavigationBar() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged(unsigned flags);

    Frame &model_;
};

} // namespace glimmet::qt
