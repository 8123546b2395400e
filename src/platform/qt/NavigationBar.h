// The navigation bar `Frame2`: a borderless strip 485 twips high at the top
// of the window, holding Main, Back and Forward, with two etched line pairs
// along it (the window-text colour at y 0 and 400 twips, the window
// background colour 15 twips below each). It lies above the page label, so
// page text scrolled above its lower edge is hidden by it.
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
