/*
 * Works out where a caret move lands and carries edits through the text, the layout and the undo
 * history. For a move key, target finds the position through step, rowEdge or verticalMove without
 * moving the caret, and moveByKey then puts it there. Edits of a string or of spans meet in edit,
 * which saves the old text and selection, has apply make the change, records the step and places
 * the caret. undo and redo call apply directly, so replaying a step records no new one. The moves
 * read the layout's index, so apply must bring it up to date before a hook or a later move asks
 * for a position.
 */
#include "platform/qt/TextEditRules.h"

#include "platform/qt/WordBounds.h"

#include <cmath>

namespace glimmet::qt {

// --- The selection ---

void TextEditRules::reset()
{
    history_.clear();
    anchor_ = caret_ = 0;
}

void TextEditRules::caretMoved()
{
    if (hooks_.caretMoved)
        hooks_.caretMoved();
}

void TextEditRules::moveCaret(qsizetype pos, bool extend)
{
    caret_ = std::clamp<qsizetype>(pos, 0, layout_.coveredLength());
    if (!extend)
        anchor_ = caret_;
    caretMoved();
}

void TextEditRules::select(qsizetype anchor, qsizetype caret)
{
    anchor_ = std::clamp<qsizetype>(anchor, 0, layout_.coveredLength());
    // Extending keeps the anchor just set, and the hook is told once, when both ends stand.
    moveCaret(caret, true);
}

void TextEditRules::click(qsizetype pos, bool extend)
{
    history_.breakRun();
    goalX_ = -1;
    moveCaret(pos, extend);
}

bool TextEditRules::takeSelection(qsizetype start, qsizetype stop)
{
    // Compared by its ends, not its direction: a selection equal to this one leaves the caret at
    // the end the user moved, and the typing run and goal column go on.
    if (selectionStart() == start && selectionEnd() == stop)
        return false;
    anchor_ = stop;
    caret_ = start;
    goalX_ = -1;
    history_.breakRun();
    return true;
}

// --- Moves ---

qsizetype TextEditRules::step(qsizetype pos, bool forward, QTextLayout::CursorMode mode)
{
    const TextBlockIndex &index = layout_.index();
    qsizetype b = index.blockAt(pos);
    const qsizetype bs = index.blockStart(b);
    // Fits an int, as a block is a line of at most kLongLine units or a piece of a longer one.
    const int local = int(pos - bs);
    if (forward) {
        if (pos < index.blockEnd(b))
            return bs + layout_.layoutOf(b)->nextCursorPosition(local, mode);
        // A border between two pieces belongs to the later one, so pos is before a line feed here,
        // or at the covered end, where the minimum holds it. A word step also stops after the line
        // feed.
        return std::min(pos + 1, layout_.coveredLength());
    }
    if (local > 0)
        return bs + layout_.layoutOf(b)->previousCursorPosition(local, mode);
    if (pos == 0)
        return 0;
    if (text_.charAt(pos - 1) == QLatin1Char('\n'))
        return pos - 1;
    // At a piece's start its own layout has nothing before pos, so the previous piece's layout is
    // asked, with pos as its end: from 4096, with that piece starting at 0, a step over a plain
    // letter gives 4095.
    --b; // the piece before, on the same line
    return index.blockStart(b) + layout_.layoutOf(b)->previousCursorPosition(int(pos - index.blockStart(b)), mode);
}

qsizetype TextEditRules::rowEdge(qsizetype pos, bool end)
{
    if (layout_.wrapped())
        return rowEdgeWrapped(pos, end);
    // Unwrapped, a row is a line, all its pieces.
    const TextBlockIndex &index = layout_.index();
    qsizetype b = index.blockAt(pos);
    if (!end)
        return index.blockStart(index.lineHead(b));
    while (b + 1 < index.blockCount() && index.isContinuation(b + 1))
        ++b;
    return index.blockEnd(b);
}

qsizetype TextEditRules::rowEdgeWrapped(qsizetype pos, bool end)
{
    const TextBlockIndex &index = layout_.index();
    const qsizetype b = index.blockAt(pos);
    const qsizetype bs = index.blockStart(b);
    QTextLayout *l = layout_.layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - bs));
    // Without a laid-out row there is no edge to go to, so the caret stays.
    if (!line.isValid())
        return pos;
    if (!end)
        return bs + line.textStart();
    // This end is also the next row's start: a row from 10 with 6 units ends at 16, where the
    // caret would show one row down, so a row before the block's last gives 15.
    qsizetype e = bs + line.textStart() + line.textLength();
    // A wrapped row ends before its last character (its breaking blank),
    // so the caret stays on it; a step back by a character, never into one.
    if (line.lineNumber() < l->lineCount() - 1 && e > bs + line.textStart())
        e = bs + l->previousCursorPosition(int(e - bs));
    return std::min(e, index.blockEnd(b));
}

qsizetype TextEditRules::verticalMove(qsizetype pos, qint64 rows)
{
    const QPointF here = layout_.pointOf(pos);
    // Taken only when no goal is set: a run begun at x 80 crosses a row 30 wide and returns to 80
    // on the next long one.
    if (goalX_ < 0)
        goalX_ = std::round(here.x()); // whole pixels, as the caret is drawn
    return layout_.positionAt(goalX_, layout_.rowOf(pos) + rows);
}

qsizetype TextEditRules::target(CaretKey what, bool extend, qint64 pageRows)
{
    using K = CaretKey;
    switch (what) {
    case K::Left:
    case K::Right:
        // A plain arrow only collapses the selection: with 3 to 7 selected, Left gives 3 and Right
        // gives 7, with no step beyond.
        if (!extend && hasSelection())
            return what == K::Left ? selectionStart() : selectionEnd();
        return step(caret_, what == K::Right, QTextLayout::SkipCharacters);
    case K::WordLeft: return step(caret_, false, QTextLayout::SkipWords);
    case K::WordRight: return step(caret_, true, QTextLayout::SkipWords);
    case K::Up: return verticalMove(caret_, -1);
    case K::Down: return verticalMove(caret_, 1);
    case K::Home: return rowEdge(caret_, false);
    case K::End: return rowEdge(caret_, true);
    case K::Top: return 0;
    case K::Bottom: return layout_.coveredLength();
    case K::PageUp: return verticalMove(caret_, -pageRows);
    case K::PageDown: return verticalMove(caret_, pageRows);
    }
    return caret_;
}

void TextEditRules::moveByKey(CaretKey what, qsizetype to, bool extend)
{
    using K = CaretKey;
    // A vertical move has just used or set the goal column in target, and the next one of the run
    // needs it.
    if (what != K::Up && what != K::Down && what != K::PageUp && what != K::PageDown)
        goalX_ = -1;
    moveCaret(to, extend);
    history_.breakRun();
}

void TextEditRules::selectWordAt(qsizetype pos)
{
    const TextBlockIndex &index = layout_.index();
    const qsizetype b = index.blockAt(pos);
    const WordBounds word = wordAround(layout_.shownBlock(b), pos - index.blockStart(b));
    anchor_ = index.blockStart(b) + word.start;
    moveCaret(index.blockStart(b) + word.end, true);
}

// --- Edits ---

void TextEditRules::replace(qsizetype pos, qsizetype removed, const QString &inserted, bool typing)
{
    edit(pos, removed, Put{inserted, nullptr}, typing);
}

void TextEditRules::edit(qsizetype pos, qint64 removed, Put inserted, bool typing)
{
    pos = std::clamp<qint64>(pos, 0, text_.length());
    // Clamped after pos, so that the upper bound is never negative.
    removed = std::clamp<qint64>(removed, 0, text_.length() - pos);
    // The selection is stored before the change moves it, for undo to bring back.
    EditHistory::Edit e{pos, QString(), QString(), anchor_, caret_, nullptr, nullptr};
    // A large text is kept as the document's pieces, never as a string.
    if (removed > EditHistory::kLargeText)
        e.removedSpans = text_.snapshot(pos, removed);
    else
        e.removed = text_.textMid(pos, removed);
    apply(pos, removed, e.removed, inserted);
    const qint64 added = inserted.length();
    if (added > EditHistory::kLargeText)
        e.insertedSpans = text_.snapshot(pos, added);
    else
        e.inserted = inserted.spans ? text_.textMid(pos, added) : inserted.text;
    history_.record(std::move(e), typing);
    goalX_ = -1;
    moveCaret(pos + added, false);
}

// The `removed` units at pos (their text `removedText`, empty when it is
// large) become `inserted`; the layout and the hooks follow.
void TextEditRules::apply(qsizetype pos, qint64 removed, const QString &removedText, Put inserted)
{
    const qint64 added = inserted.length();
    const bool large = removed > EditHistory::kLargeText || added > EditHistory::kLargeText;
    // Told before the text changes, while pos still points at the removed text.
    if (hooks_.removing && !large && removed > 0)
        hooks_.removing(pos, removedText);
    if (inserted.spans)
        text_.replaceFromUser(pos, removed, *inserted.spans);
    else
        text_.replaceFromUser(pos, removed, inserted.text);
    // The index is mended from the changed text, so this follows the replacement and comes before
    // the hooks that may ask for positions.
    const TextBlockIndex::Change c = layout_.reindex(pos, removed, added);
    if (large && hooks_.changedLarge)
        hooks_.changedLarge(pos, removed, added);
    if (hooks_.replaced)
        hooks_.replaced(pos, large ? QString() : inserted.spans ? text_.textMid(pos, added) : inserted.text, c);
}

void TextEditRules::insertShown(const QString &shown, bool typing)
{
    const qsizetype from = selectionStart();
    replace(from, selectionEnd() - from, layout_.unshown(shown), typing);
}

void TextEditRules::insertUnits(const TextSpans &units)
{
    const qsizetype from = selectionStart();
    edit(from, selectionEnd() - from, Put{QString(), &units}, false);
}

void TextEditRules::replaceUnits(qsizetype from, qsizetype to, const TextSpans &units)
{
    // Set directly, with no hook told: edit stores this range as the selection before the step.
    anchor_ = from;
    caret_ = to;
    insertUnits(units);
}

void TextEditRules::replaceShown(qsizetype from, qsizetype to, const QString &shown, bool typing)
{
    anchor_ = from;
    caret_ = to;
    insertShown(shown, typing);
}

bool TextEditRules::removeSelectionOr(qsizetype from, qsizetype to)
{
    if (hasSelection()) {
        from = selectionStart();
        to = selectionEnd();
    }
    // Also the case of an erase at either end of the text, where step returns the caret itself; no
    // empty step reaches the history.
    if (to <= from)
        return false;
    replace(from, to - from, QString(), false);
    return true;
}

bool TextEditRules::erase(bool forward, QTextLayout::CursorMode mode)
{
    if (forward)
        return removeSelectionOr(caret_, step(caret_, true, mode));
    return removeSelectionOr(step(caret_, false, mode), caret_);
}

bool TextEditRules::undo()
{
    const std::optional<EditHistory::Edit> e = history_.undo();
    if (!e)
        return false;
    // The step's roles are swapped: if "ab" replaced "xyz" at 5, the 2 units at 5 go and the 3 old
    // ones return. The local step keeps the strings and spans alive that Put only refers to.
    apply(e->pos, e->insertedLength(), e->inserted, Put{e->removed, e->removedSpans.get()});
    select(e->anchorBefore, e->caretBefore);
    return true;
}

bool TextEditRules::redo()
{
    const std::optional<EditHistory::Edit> e = history_.redo();
    if (!e)
        return false;
    apply(e->pos, e->removedLength(), e->removed, Put{e->inserted, e->insertedSpans.get()});
    // The caret goes behind the text put in again, as edit left it, with nothing selected.
    moveCaret(e->pos + e->insertedLength(), false);
    return true;
}

} // namespace glimmet::qt
