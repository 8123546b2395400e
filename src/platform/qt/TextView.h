// The document text box `tb` on the desktop, bound to its TextBox model.
//
// The model holds the text; the widget mirrors it. A text set on the model
// is shown; the user's edits go back to the model piece by piece (the
// changed range only), and so does the selection. Fonts come from the
// model's names (FontMapping.h); under the DOS character set the text shows
// the code page 437 glyph of each byte (DosGlyphs.h). RightMargin: lines
// wrap at that many twips from the box's left edge, narrower or wider than
// the box (a horizontal scroll bar then), 2000000 meaning no wrap and 0 the
// box's own width.
//
// The widget is a plain text edit, which lays out only the blocks that come
// into view: a 100 MB text loads, selects and scrolls quickly, and the
// horizontal scroll range follows the widest line laid out so far. A text
// set while the box is hidden reaches the widget when the box shows.
//
// Keys: every key pressed in the box goes first to the model's key-down
// callback with its Windows key code (Esc 27, Enter 13, F3 114); F3 is the
// box's own key, so a press in the box reaches FindNext once and never also
// runs the menu entry. Keys that the window's menus carry as shortcuts
// ("Ctrl+C", "Ctrl+A", ...) are left to the menus, so the viewer's own
// commands run instead of the widget's. A released mouse button goes to the
// mouse-up callback (left 1, right 2, middle 4); the box has no context
// menu, so the right button's release reaches it.
#pragma once

#include "app/TextBox.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QPlainTextEdit>

namespace glimmet::qt {

class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(TextBox &model, QWidget *parent);
    ~TextView() override;

    // The key sequences the window's menus own.
    void setMenuShortcuts(const QList<QKeySequence> &keys) { menuKeys_ = keys; }
    // The text the widget shows (for tests); empty while a text waits for
    // the hidden box to show.
    QString shownText() const { return toPlainText(); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void modelChanged(unsigned flags);
    void pushText();
    void fillDocument();
    void pushSelection();
    void applyFont();
    void applyMargin();
    void applyWrapWidth();
    void documentChanged(int position, int removed, int added);
    void cursorMoved();
    bool isMenuKey(const QKeyEvent *event) const;

    TextBox &model_;
    QString shown_;          // the model text on show (shared with the model, not copied)
    FontModel font_;
    bool fontApplied_ = false;
    bool dos_ = false;
    float margin_ = -1;
    int wrapPixels_ = 0;     // the margin's wrap width in pixels; 0 = the box's own width or no wrap
    int syncing_ = 0;        // >0 while the widget is being set from the model
    bool textPending_ = false; // the model's text waits for the box to show
    QList<QKeySequence> menuKeys_;
};

} // namespace glimmet::qt
