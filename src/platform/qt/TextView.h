// The document text box `tb` on the desktop, bound to its TextBox model.
//
// The model holds the only copy of the text; the view paints the lines in
// sight straight from it. Its layout cache (TextLayoutCache.h) keeps an
// index of the text's blocks (a block is a line, or a piece of a line longer
// than kLongLine code units; TextBlockIndex.h), mended where an edit
// happened, and lays out only the blocks the view shows (QTextLayout, tab
// stops every 720 twips), keeping a small cache of them. Caret moves and
// edits follow the editing rules (TextEditRules.h); the view itself keeps
// the events, the scrolling, the painting, input methods, the clipboard and
// accessibility.
//
// A text of any size: when a text arrives the view indexes its first
// screen's worth only (the first paint reads no more of the text than
// that) and the rest in steps of a few milliseconds as the event loop
// turns; a text that grows at its end (ChangedGrown: the box read more of
// its file) is indexed the same way, and the screen is drawn again only
// when the growth stands in sight. Until the index is complete the view
// shows the text it covers (shownLength()); Ctrl+End and Ctrl+Shift+End
// wait for the whole index (the box's, with its progress and Esc, then the
// view's), and a selection the model sets past the indexed part is indexed
// up to first. Where the box builds its index in the background, the view
// runs the box's index scan on a worker thread (BackgroundIndex.h). Positions,
// blocks and rows are 64-bit; past 2^30 rows a step of the vertical scroll
// bar (which counts in int) stands for several rows.
//
// Rows: the vertical scroll bar counts rows. A block takes one row until it
// is laid out, then as many as its wrapped lines (as a plain text edit
// counts them), so a long text opens at once with wrapping on too. Without
// wrapping the pieces of a long line stand side by side on one row, each
// placed at its first character's column of the face's average advance;
// with wrapping each piece starts a row of its own.
//
// RightMargin: lines wrap at that many twips from the box's left edge,
// narrower or wider than the box (a horizontal scroll bar then), 2000000
// meaning no wrap and 0 the box's own width.
//
// Fonts come from the model's names (FontMapping.h), set up in one place,
// the layout cache's font setup; under the DOS character set the text shows
// the code page 437 glyph of each character (DosGlyphs.h), for display
// only; a face without a bold style is drawn emboldened when the model asks
// for bold. Caret and selection are the model's selection: the
// user's moves reach the model at once, and a selection set on the model
// (Find, Select all) scrolls into view, its start taking the caret.
//
// Editing: typing, Backspace, Delete, Enter (a line feed), Tab, Ctrl+X,
// Ctrl+V (plain text), undo and redo (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y; a run of
// typing is one step: EditHistory.h), input methods with their preedit
// shown. The X11 primary selection takes the mouse's selection, and the
// middle button pastes it. What the box itself puts on the clipboard (Cut,
// Ctrl+Insert, the primary selection) is the text as shown, DOS glyphs
// included, which a paste into the box turns back into the same characters. The box takes no drops: a drop goes to the window.
//
// Accessibility: the box reports its text, caret and selection through
// Qt's text interface (QAccessibleTextInterface), in UTF-16 units.
//
// Keys: every key pressed in the box goes first to the model's key-down
// callback with its Windows key code (Esc 27, Enter 13, F3 114); F3 is the
// box's own key, so a press in the box reaches FindNext once and never also
// runs the menu entry. Keys that the window's menus carry as shortcuts
// ("Ctrl+C", "Ctrl+A", ...) are left to the menus. A released mouse button
// goes to the mouse-up callback (left 1, right 2, middle 4); the box has no
// context menu, so the right button's release reaches it.
#pragma once

#include "app/TextBox.h"
#include "platform/qt/TextEditRules.h"
#include "platform/qt/BackgroundIndex.h"
#include "platform/qt/TextLayoutCache.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QBasicTimer>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QTextLayout>

class QPainter;

#include <limits>

namespace glimmet::qt {

class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Lines longer than this are kept as pieces of about kPiece code units.
    static constexpr int kLongLine = TextBlockIndex::kLongLine;
    static constexpr int kPiece = TextBlockIndex::kPiece;

    explicit TextView(TextBox &model, QWidget *parent);
    ~TextView() override;

    // The key sequences the window's menus own.
    void setMenuShortcuts(const QList<QKeySequence> &keys) { menuKeys_ = keys; }

    // For tests and the benchmark:
    // blocks in the index; the text shown for block b (DOS glyphs applied);
    // its layout (laid out now when it was not); the width lines wrap at in
    // pixels (0: no wrap); the rows of the whole text as counted so far; the
    // font drawn with, and whether bold is drawn emboldened.
    qsizetype blockCount() const { return layout_.blockCount(); }
    QString shownBlock(qsizetype b) const { return layout_.shownBlock(b); }
    const QTextLayout *blockLayout(qsizetype b) { return layout_.layoutOf(b); }
    int wrapWidth() const;
    qint64 rowCount() const { return layout_.rowCount(); }
    // The code units of the text the view's index covers so far (the
    // rest is indexed in steps as the event loop turns).
    qint64 shownLength() const { return layout_.coveredLength(); }
    QFont drawnFont() const { return layout_.face(); }
    bool emboldened() const { return layout_.emboldened(); }
    // The viewport point of text position pos (the top of its caret).
    QPoint pointOf(qsizetype pos);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TextViewAccessible;

    // The model.
    void modelChanged(unsigned flags);
    void rebuildIndex();
    void indexStep();
    bool indexWhole();
    bool cover(qint64 pos, bool cancellable);
    static int accessibleOffset(qint64 pos);
    void applyFont();
    void applyMargin();

    // The layout cache and the rules tell the view.
    void laidOut();
    void textRemoving(qsizetype pos, const QString &removed);
    void textChangedLarge();
    void textReplaced(qsizetype pos, const QString &inserted, TextBlockIndex::Change c);

    // Layout and geometry.
    int lineWidth() const;
    void relayoutAll();
    void layoutsForgotten();
    qint64 topRow() const { return layout_.index().rowsBefore(topBlock_) + topSub_; }
    int visibleRows() const;
    qsizetype positionAt(QPoint viewportPoint);
    void updateScrollBars();
    void scrollToRow(qint64 row);
    void ensureCaretVisible();
    void invalidate(qsizetype from, qsizetype to);
    void drawBlock(QPainter &p, qsizetype b, QPointF at);
    QList<QTextLayout::FormatRange> selectionFormats(qsizetype b) const;

    // Caret, selection and editing.
    void showCaret();
    void pushSelection();
    void takeSelectionFromModel();
    // The selection as the box shows it, at most `limit` code units of it.
    QString selectedShownText(qsizetype limit = std::numeric_limits<qsizetype>::max()) const;
    // Puts the selection, as the box shows it, on the clipboard in `mode`:
    // a snapshot of it that is made into text only when it is pasted.
    void copySelection(QClipboard::Mode mode) const;
    std::shared_ptr<const TextSpans> ownLargeText(QClipboard::Mode mode) const;
    bool handleEditKey(QKeyEvent *event);
    bool handleClipboardKey(QKeyEvent *event);
    bool handleMoveKey(QKeyEvent *event);
    bool isMenuKey(const QKeyEvent *event) const;
    void startBlink();
    void dragScroll();
    void setPreedit(const QInputMethodEvent &event);
    void showPreeditAtCaret();
    void commitPreedit();

    TextBox &model_;
    quint64 generation_ = ~quint64(0);
    TextLayoutCache layout_{model_};
    TextEditRules rules_{model_, layout_};

    FontModel fontModel_;
    bool fontApplied_ = false;
    float margin_ = -1;
    int wrapPixels_ = 0; // the margin's width in pixels; 0: the box's own width
    bool wrap_ = false;

    qsizetype topBlock_ = 0; // the first row shown: row topSub_ of block topBlock_
    qint64 topSub_ = 0;
    int syncing_ = 0;
    qint64 rowsPerStep_ = 1; // rows a step of the vertical scroll bar stands for
    bool keepPlace_ = false; // a new generation of the text keeps the place shown
    bool rangesPending_ = false; // updateScrollBars is due

    QString preedit_;
    QList<QInputMethodEvent::Attribute> preeditAttributes_;
    bool caretOn_ = true;
    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QBasicTimer indexSteps_; // runs while the view's index covers less than the text
    QPoint dragPoint_;
    bool dragging_ = false;

    QList<QKeySequence> menuKeys_;
    // Last: it stops its worker before anything else goes.
    BackgroundIndex<TextBox> background_{model_, this};
};

} // namespace glimmet::qt
