// The text view's undo and redo history: the user's edits of the text, each
// step what it removed and inserted where, and the selection before it.
//
// A run of typing is one step: a typed edit that removes nothing and starts
// where the last step's insertion ends joins that step while the run is
// open. Any other edit, a step undone or redone, or breakRun() (a caret
// move, a click, a selection from the model) ends the run; an undo or redo
// with nothing to take leaves it open. A new edit clears the
// redo stack.
//
// A text removed or inserted of more than kLargeText units is kept as a
// snapshot of the document (TextBox::snapshot: a few pieces, whatever its
// size) instead of a string, so that an edit of a whole text of gigabytes
// (Select all, then a key) never copies it; a step that holds one never
// joins a run.
//
// Units: positions are UTF-16 code units of the text. The history only
// records; the caller applies the steps to the text. Qt Core only.
#pragma once

#include "platform/TextSpans.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace glimmet::qt {

class EditHistory {
public:
    // Texts of more units than this are kept as snapshots.
    static constexpr qint64 kLargeText = 64 * 1024;

    // At `pos` the text `removed` became `inserted`; the selection was
    // anchor `anchorBefore`, caret `caretBefore` before the edit. When
    // `removedSpans` (`insertedSpans`) is set, it is that text and the
    // string is empty.
    struct Edit {
        qsizetype pos = 0;
        QString removed;
        QString inserted;
        qsizetype anchorBefore = 0;
        qsizetype caretBefore = 0;
        std::shared_ptr<const TextSpans> removedSpans;
        std::shared_ptr<const TextSpans> insertedSpans;

        qint64 removedLength() const { return removedSpans ? removedSpans->length() : removed.size(); }
        qint64 insertedLength() const { return insertedSpans ? insertedSpans->length() : inserted.size(); }
    };

    // Records an edit just made; `typing` opens (or continues) a run.
    void record(Edit edit, bool typing);
    // The next typed edit starts a step of its own.
    void breakRun() { typingOpen_ = false; }
    // Forgets every step (a new text).
    void clear();

    // The step to undo (its `inserted` to become `removed` again, then the
    // selection as it was), moved to the redo stack; none when there is
    // nothing to undo.
    std::optional<Edit> undo();
    // The step to redo (its `removed` to become `inserted` again), moved
    // back to the undo stack; none when there is nothing to redo.
    std::optional<Edit> redo();
    // The step undo (redo) would take next, left in place; null when there
    // is none. Valid until the history next changes.
    const Edit *nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const Edit *nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }

private:
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool typingOpen_ = false;
};

} // namespace glimmet::qt
