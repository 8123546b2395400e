// A plain label bound to its model: the fixed-box view `Label2`, which shows
// the whole text of the text box in a fixed box. Its text is drawn from the
// top left, words wrapped at the box's width, and cut off at its lower edge;
// only the start of the text that can show in the box is laid out, so a
// document of any size costs the same.
#pragma once

#include "app/Controls.h"

#include <QWidget>

namespace glimmet::qt {

class BoxLabel : public QWidget {
    Q_OBJECT
public:
    explicit BoxLabel(Label &model, QWidget *parent);
    ~BoxLabel() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged(unsigned flags);

    Label &model_;
};

} // namespace glimmet::qt
