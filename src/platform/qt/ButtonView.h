// A command button bound to its model: the link buttons CmdBtn(0..159) and
// the navigation bar's Main, Back and Forward.
#pragma once

#include "app/Controls.h"

#include <QPushButton>

#include <functional>

namespace glimmet::qt {

class ButtonView : public QPushButton {
    Q_OBJECT
public:
    // `onClick` runs the model's click handler; the model must outlive the view.
    ButtonView(Button &model, std::function<void()> onClick, QWidget *parent);
    ~ButtonView() override;

    // Stands `pixels` left of where the model puts it (a link button of a
    // page shifted sideways: PageReach.h); 0 at start.
    void setShift(int pixels);

private:
    void modelChanged(unsigned flags);

    Button &model_;
    int shift_ = 0;
};

} // namespace glimmet::qt
