// The text view's layout: the faces its text is drawn in, how its blocks
// wrap, the blocks laid out so far, and where a text position stands on
// screen and back.
//
// The cache reads the text through the TextBox it is given, which must
// outlive it, and keeps the text's block index (TextBlockIndex.h). It lays
// out a block (QTextLayout, tab stops every 720 twips) only when asked for
// it and keeps a small number of laid-out blocks. A block laid out tells the
// index how many rows it takes when lines wrap; unwrapped, the widest block
// seen so far widens the text (maxWidth).
//
// Coordinates: x in pixels from the text's left edge (the view adds its
// padding and horizontal scroll), rows counted from the text's first row, y
// in pixels from the top of that row (row * rowHeight). Unwrapped, the
// pieces of a long line stand side by side on its first piece's row, each at
// its first character's column of the face's average advance. Positions are
// UTF-16 code units of the text; positions, blocks and rows are 64-bit.
//
// The shown text: under the DOS character set each block shows the code
// page 437 glyphs of its characters (DosGlyphs.h), one for one, so that
// positions in the shown text are positions in the text.
//
// Needs Qt Gui (fonts and text layout), no widgets; a QGuiApplication must
// exist while it lays anything out.
#pragma once

#include "app/TextBox.h"
#include "platform/qt/TextBlockIndex.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <unordered_map>

namespace glimmet::qt {

class TextLayoutCache {
public:
    // The preedit of an input method, shown in the block that holds `pos`:
    // `text` inserted at pos for display only, `formats` counted from the
    // preedit's first code unit.
    struct Preedit {
        qint64 pos = 0;
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };

    // An empty text's index, no wrap, the default face until setFont.
    explicit TextLayoutCache(const TextBox &text);
    ~TextLayoutCache();

    // --- Font setup: the one place where the box's faces are chosen ---

    // Takes the faces the model's font names stand for (FontMapping.h):
    // the face as named (font), the face drawn with (face: the same, unbold
    // when a face without a bold style is to be emboldened), the row height
    // and average advance of the face, and whether DOS glyphs are shown.
    // Every block is laid out anew, with its base rows.
    void setFont(const FontModel &font);
    const QFont &font() const { return font_; }
    const QFont &face() const { return face_; }
    // Bold asked for where the face has no bold style: the view draws the
    // text twice, one pixel apart.
    bool emboldened() const { return embolden_; }
    bool showsDosGlyphs() const { return dos_; }
    qreal advance() const { return advance_; }
    int rowHeight() const { return rowHeight_; }

    // --- Wrap ---

    // Lines wrap at `width` pixels (at least 1), or not at all for 0. Every
    // block is laid out anew, with its base rows.
    void setLineWidth(int width);
    int lineWidth() const { return lineWidth_; }
    bool wrapped() const { return lineWidth_ > 0; }

    // --- The text and its blocks ---

    // The text is a new one: its index is built anew, no block is laid out.
    void rebuild();
    // As rebuild, but the index covers only the text's first `units` code
    // units (TextBlockIndex::rebuildFirst); extendTo covers the rest.
    void rebuildFirst(qint64 units);
    // The index covers the text up to min(upTo, its length): the last
    // block, split anew with what follows it, is laid out again when next
    // asked for. Returns whether the index covers the whole text.
    bool extendTo(qint64 upTo);
    // The code units the index covers (the text the view shows).
    qint64 coveredLength() const { return index_.coveredLength(); }
    // The text changed at pos (`removed` code units became `added`; the text
    // already holds the change): the index is mended and the laid-out blocks
    // the change moved or touched are forgotten. Returns the index's change.
    TextBlockIndex::Change reindex(qint64 pos, qint64 removed, qint64 added);
    const TextBlockIndex &index() const { return index_; }
    qsizetype blockCount() const { return index_.blockCount(); }
    // The rows of the whole text as counted so far.
    qint64 rowCount() const { return index_.rowsBefore(blockCount()); }

    // Block b's text as shown; text of the model as shown, and back.
    QString shownBlock(qsizetype b) const;
    QString shown(const QString &text) const;
    QString unshown(const QString &shown) const;

    // --- Laid-out blocks ---

    // Block b laid out (now, when it was not): one QTextLine a row, rows one
    // rowHeight apart from y 0. Owned by the cache; valid until the block is
    // forgotten (any call that lays out or forgets blocks may forget it).
    QTextLayout *layoutOf(qsizetype b);
    // Blocks from..to (inclusive) are laid out again when next asked for.
    void forget(qsizetype from, qsizetype to);
    // Every block is laid out anew, with its base rows (a new wrap width or
    // face); the text's width starts afresh.
    void relayoutAll();
    // The widest unwrapped line laid out so far, in pixels (pieces of a
    // long line at their columns); 0 when lines wrap.
    qreal maxWidth() const { return maxWidth_; }
    // Called after a block was laid out (its rows or the text's width may
    // have changed); none by default.
    void setLaidOutHandler(std::function<void()> handler) { laidOut_ = std::move(handler); }
    // The preedit shown from now on (an empty text: none). Blocks already
    // laid out keep what they show until forgotten.
    void setPreedit(Preedit preedit) { preedit_ = std::move(preedit); }

    // --- Geometry ---

    // How far right block b stands from its line's start (non-zero only for
    // the pieces of an unwrapped long line).
    qreal pieceX(qsizetype b) const;
    // The row that holds position pos.
    qint64 rowOf(qint64 pos);
    // The point of pos: the top of its caret.
    QPointF pointOf(qint64 pos);
    // The position nearest to x on row `row`: 0 above the text, its length
    // below it.
    qint64 positionAt(qreal x, qint64 row);

private:
    // Block b's layout as set up before its lines break: its shown text in
    // the face, tab stops, wrap mode, preedit (the font setup of a block).
    std::unique_ptr<QTextLayout> newLayout(qsizetype b) const;
    void showPreedit(QTextLayout &layout, qsizetype b) const;
    int breakLines(QTextLayout &layout) const;
    void noteLaidOut(qsizetype b, int lines, qreal width);
    qreal lineSpan(qsizetype b) const;

    const TextBox &text_;
    TextBlockIndex index_{text_};
    std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> cache_;
    qreal maxWidth_ = 0;

    QFont font_;
    QFont face_;
    bool embolden_ = false;
    bool dos_ = false;
    qreal advance_ = 8;
    int rowHeight_ = 16;
    qreal ascent_ = 12; // the face's own: every row's baseline stands this far down
    int lineWidth_ = 0;

    Preedit preedit_;
    std::function<void()> laidOut_;
};

} // namespace glimmet::qt
