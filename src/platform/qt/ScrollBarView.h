// The page scroll bar `sb`, bound to its model.
//
// The bar reports a new position when it has one: a click on an arrow
// (1 line) or on the track (15 lines), a key, the wheel, or the release of a
// dragged thumb; nothing is reported while the thumb is being dragged. Each
// reported position goes to the model, which runs the change handler. The
// model's maximum and position are shown without echo.
#pragma once

#include "app/Controls.h"

#include <QScrollBar>

namespace glimmet::qt {

class ScrollBarView : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBarView(ScrollBar &model, QWidget *parent);
    ~ScrollBarView() override;

private:
    void modelChanged(unsigned flags);
    void userChanged(int value);

    ScrollBar &model_;
};

} // namespace glimmet::qt
