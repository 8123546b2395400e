/*
 * Moves steps between two stacks, the newest at the back of each, and hands the caller a copy to
 * apply.
 */
#include "platform/qt/EditHistory.h"

#include <utility>

namespace glimmet::qt {

void EditHistory::record(Edit e, bool typing)
{
    // After "ab" inserted at 5, a typed "c" joins only at 5 + 2 = 7. Snapshot steps are excluded
    // because their string is empty, so its size would give a wrong end.
    if (typing && typingOpen_ && !undo_.empty() && e.removedLength() == 0 && !e.insertedSpans
        && !undo_.back().insertedSpans && undo_.back().pos + undo_.back().inserted.size() == e.pos) {
        undo_.back().inserted += e.inserted;
    } else {
        undo_.push_back(std::move(e));
    }
    typingOpen_ = typing;
    redo_.clear();
}

void EditHistory::clear()
{
    undo_.clear();
    redo_.clear();
    typingOpen_ = false;
}

std::optional<EditHistory::Edit> EditHistory::undo()
{
    if (undo_.empty())
        return std::nullopt;
    typingOpen_ = false;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back(); // a copy: the strings and snapshots are shared, not copied
}

std::optional<EditHistory::Edit> EditHistory::redo()
{
    if (redo_.empty())
        return std::nullopt;
    typingOpen_ = false;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

} // namespace glimmet::qt
