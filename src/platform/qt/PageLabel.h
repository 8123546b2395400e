// The page label `Label1`: the rendered guide page, painted by itself.
//
// The page text is one line per page line, each ended by a line feed. The
// label draws page line k at 16 pixels x k (240 twips), in DejaVu Sans at
// 13 pixels, whose average character is about 6.5 pixels (97.5 twips) wide:
// the link buttons, placed by character counts, then lie over their labels.
// Lines are not wrapped; what passes the right edge is cut off. Only the
// lines in the part being painted are drawn, so a tall page costs no more
// than a short one, and a change of the text only marks the label for
// painting (the page is built one line at a time).
#pragma once

#include "app/Controls.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace glimmet::qt {

class PageLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinePixels = 16;

    explicit PageLabel(Label &model, QWidget *parent);
    ~PageLabel() override;

    // The page lines as painted (for tests): the text of line k.
    QString lineText(int k);
    int lineCount();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged(unsigned flags);
    void splitLines();

    Label &model_;
    QString text_;                  // the caption the lines were split from
    std::vector<qsizetype> starts_; // start of each line in text_
    bool stale_ = true;
};

} // namespace glimmet::qt
