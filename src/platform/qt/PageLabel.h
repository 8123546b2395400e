// The page label `Label1`: the rendered guide page, painted by itself on a
// grid of character cells.
//
// The link buttons are placed by counts of characters, 97.5 twips (6.5
// pixels) a character across and 240 twips (16 pixels) a page line down, so
// the page is drawn on exactly that grid: page line k at 16 pixels x k, and
// character cell c of a line at 6.5 pixels x c from the left edge of the
// client area, the edge the buttons' lefts count from (the widget reaches
// left to that edge, so that the first cell is drawn whole although the
// label stands 30 twips in from it). Every character stands in its own
// cell, at the cell's left rather than by the face's advance, in DejaVu
// Sans Mono at 11 pixels (an advance of about 6.6 pixels); a character the
// face lacks is drawn in a face that has it, in the same cell. The cells
// count UTF-16 code units, as the page arithmetic does: a character of two
// units takes two cells.
//
// On a line without links a tab advances to the next multiple of eight
// cells, so columns laid out for a fixed-width face line up. On a line with
// links the model's gaps (PageLabelModel::gaps) say where each button's
// blanks lie: the text after a gap starts at the cell the gap gives, so the
// blanks shrink or grow to the cells the button covers, and a tab there
// takes one cell, as the button arithmetic counts it.
//
// Lines are not wrapped. The desktop may shift the page left (PageReach.h)
// so that what passes the client area's right edge comes into view: the
// grid then begins `shift` pixels left of the client area's edge, and the
// widget reaches from there (or the edge) to its own right edge, which
// stays where the model puts it. Only the lines in the part being painted
// are drawn, so a tall page costs no more than a short one, and a change of
// the text only marks the label for painting (the page is built one line at
// a time); textChanged() then tells the desktop.
#pragma once

#include "app/Controls.h"
#include "guide/PageGeometry.h"
#include "platform/qt/Twips.h"

#include <QRawFont>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace glimmet::qt {

class PageLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinePixels = int(kPageLineHeight / kTwipsPerPixel); // 16
    static constexpr qreal kCellPixels = kCharacterWidth / qreal(kTwipsPerPixel); // 6.5

    explicit PageLabel(PageLabelModel &model, QWidget *parent);
    ~PageLabel() override;

    // The page lines as painted (for tests): the text of line k.
    QString lineText(int k);
    int lineCount();
    // The widget x of the left of character cell `cell`.
    qreal cellX(qsizetype cell) const;

    // How far right the page's ink reaches: the right of the last character
    // cell of its widest line, in pixels from cell 0 (0 for an empty page).
    qreal inkWidth();
    // Whether the page has no text (a page being built starts so).
    bool isEmpty() const { return model_.caption().isEmpty(); }
    // Moves the grid `pixels` left of the client area's edge (0: at it).
    void setShift(int pixels);
    int shift() const { return shift_; }

signals:
    // The caption changed (the page shows other lines).
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void modelChanged(unsigned flags);
    void placeWidget();
    void splitLines();
    QStringView lineView(int k) const;
    void paintLine(QPainter &painter, int k, qreal baseline);
    template <typename Ink>
    void walkLine(int k, Ink &&ink) const;

    PageLabelModel &model_;
    QString text_;                  // the caption the lines were split from
    std::vector<PageGap> gaps_;     // its gaps
    std::vector<qsizetype> starts_; // start of each line in text_
    bool stale_ = true;
    QRawFont rawFont_;              // the page face, for drawing glyphs by cell
    int shift_ = 0;                 // pixels the grid stands left of the client area's edge
    qreal inkWidth_ = -1;           // inkWidth(), once measured for the text
};

} // namespace glimmet::qt
