// The text view's editing rules: where the caret goes for each move (by a
// character, a word, a row, to a row's or the text's ends), which word a
// double click takes, and how an edit changes the text, its layout and the
// undo history (EditHistory.h).
//
// The rules keep the selection as the user makes it: an anchor and a caret,
// the caret being the end that moves, both within 0 and the length of the
// text the layout's index covers (the text shown so far).
// They keep the goal column of a run of vertical moves (the caret keeps
// its x while it moves up and down over shorter rows) and the history.
// Steps by a character or a word follow the block's layout (a caret never
// splits a surrogate pair or a character from its combining marks); a line
// feed is one step.
//
// Edits go to the TextBox as the user's (replaceFromUser) and to the layout
// cache, which must both outlive the rules; the hooks tell the view around
// each change of the text and after each caret move, so that the view can
// report them (assistive technology) and show the caret. Setting the
// selection from the model (takeSelection, reset) tells no hook.
//
// Units: UTF-16 code units of the text (64-bit); x in the layout's pixels. Qt Gui
// (text layout), no widgets.
#pragma once

#include "app/TextBox.h"
#include "platform/qt/EditHistory.h"
#include "platform/qt/TextLayoutCache.h"

#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace glimmet::qt {

class TextEditRules {
public:
    // What a move key does: the caret by a character, a word, a row, to a
    // row's or the text's ends, or by a page.
    enum class CaretKey {
        Left, Right, WordLeft, WordRight, Up, Down, Home, End, Top, Bottom, PageUp, PageDown
    };

    // A text of more units than EditHistory::kLargeText removed or inserted
    // makes a large change: its texts are never made into strings for the
    // hooks (nor for the history).
    struct Hooks {
        // The `removed` text at pos is about to go (told only when it is not
        // empty, and not for a large change).
        std::function<void(qsizetype pos, const QString &removed)> removing;
        // A large change was made at pos: `removed` units became `inserted`
        // ones (told after the text changed, before replaced).
        std::function<void(qsizetype pos, qint64 removed, qint64 inserted)> changedLarge;
        // `inserted` now stands at pos, and the index changed so (told
        // after every change of the text, also when nothing was inserted;
        // empty for a large change).
        std::function<void(qsizetype pos, const QString &inserted, TextBlockIndex::Change)> replaced;
        // The caret (and maybe the anchor) was put by a move or an edit.
        std::function<void()> caretMoved;
    };

    TextEditRules(TextBox &text, TextLayoutCache &layout) : text_(text), layout_(layout) {}

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // --- The selection ---

    qsizetype anchor() const { return anchor_; }
    qsizetype caret() const { return caret_; }
    qsizetype selectionStart() const { return std::min(anchor_, caret_); }
    qsizetype selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }

    // A new text: the caret at 0, the history forgotten.
    void reset();
    // The caret goes to pos (clamped); `extend` keeps the anchor, else the
    // anchor goes along. Tells caretMoved.
    void moveCaret(qsizetype pos, bool extend);
    // The anchor at `anchor`, the caret at `caret` (both clamped); tells
    // caretMoved.
    void select(qsizetype anchor, qsizetype caret);
    // A click at pos: as moveCaret, and it ends the typing run and the goal
    // column.
    void click(qsizetype pos, bool extend);
    // The model's selection [start, stop): when it differs from this one,
    // the caret goes to its start and the anchor to its stop, ending the
    // typing run and the goal column; returns whether it differed.
    bool takeSelection(qsizetype start, qsizetype stop);

    // --- Moves (they return a position, the caret stays) ---

    // The position one character or one word (mode) before or after pos.
    qsizetype step(qsizetype pos, bool forward, QTextLayout::CursorMode mode);
    // The start or end of the row that holds pos.
    qsizetype rowEdge(qsizetype pos, bool end);
    // The position `rows` rows below pos (above when negative) at the goal
    // column, which the first move of a run takes from pos.
    qsizetype verticalMove(qsizetype pos, qint64 rows);
    // Where `what` takes the caret; `extend` for a selecting key, a page
    // being `pageRows` rows.
    qsizetype target(CaretKey what, bool extend, qint64 pageRows);
    // A move key: the caret goes to `to`, found by target(what, ...); every
    // key but a vertical one ends the goal column, every key the typing run.
    void moveByKey(CaretKey what, qsizetype to, bool extend);
    // Selects the word at pos (a blank's run, a punctuation mark, or a
    // word), within its block.
    void selectWordAt(qsizetype pos);

    // --- Edits ---

    // The `removed` code units at pos become `inserted`; the caret follows
    // the insertion. `typing` joins a run of typing into one undo step.
    void replace(qsizetype pos, qsizetype removed, const QString &inserted, bool typing);
    // Text typed or pasted as the box shows it (DOS glyphs turned back)
    // replaces the selection.
    void insertShown(const QString &shown, bool typing);
    // A paste of the box's own units (a range it copied or cut, not as
    // shown) in spans: it replaces the selection, a large one without a
    // string of it (TextBox::replaceFromUser with spans).
    void insertUnits(const TextSpans &units);
    // As replaceShown with the box's own units: [from, to) becomes the
    // selection, then insertUnits.
    void replaceUnits(qsizetype from, qsizetype to, const TextSpans &units);
    // An input method's commit over [from, to): that range becomes the
    // selection (the one an undo brings back), then insertShown.
    void replaceShown(qsizetype from, qsizetype to, const QString &shown, bool typing);
    // Removes the selection, or else [from, to) when it is not empty;
    // returns whether the text changed.
    bool removeSelectionOr(qsizetype from, qsizetype to);
    // Backspace (forward false) or Delete: the selection, or one step
    // (a character or a word) from the caret; returns whether the text changed.
    bool erase(bool forward, QTextLayout::CursorMode mode);
    // Undo or redo one step: the text, then the selection as it was before
    // the step (undo) or the caret after it (redo); returns whether there
    // was a step.
    bool undo();
    bool redo();
    // The steps kept for undo and redo.
    const EditHistory &history() const { return history_; }

private:
    // A text an edit puts in: a string, or spans when they are set.
    struct Put {
        const QString &text;
        const TextSpans *spans;
        qint64 length() const { return spans ? spans->length() : text.size(); }
    };
    void edit(qsizetype pos, qint64 removed, Put inserted, bool typing);
    void apply(qsizetype pos, qint64 removed, const QString &removedText, Put inserted);
    qsizetype rowEdgeWrapped(qsizetype pos, bool end);
    void caretMoved();

    TextBox &text_;
    TextLayoutCache &layout_;
    Hooks hooks_;
    qsizetype anchor_ = 0;
    qsizetype caret_ = 0;
    qreal goalX_ = -1; // below 0: none
    EditHistory history_;
};

} // namespace glimmet::qt
