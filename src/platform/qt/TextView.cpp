#include "platform/qt/TextView.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/DosGlyphs.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/SpansMimeData.h"
#include "platform/qt/TextViewAccessible.h"
#include "platform/qt/Twips.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

// The gap between the box's edges and its text, left and right.
constexpr int kPad = 4;

// The code units a new text's index covers at once: more than a first
// screen needs; the rest is indexed in steps.
constexpr qint64 kFirstUnits = 64 * 1024;
// The code units one step of indexing splits at most, and the time a turn
// of the event loop gives to indexing.
constexpr qint64 kStepUnits = 256 * 1024;
constexpr qint64 kStepBudgetNs = 8'000'000;

// Rows the vertical scroll bar counts one by one, at most.
constexpr qint64 kBarRows = qint64(1) << 30;

// The scroll bars count in int: a value past the largest int is shown at it.
int barValue(qint64 row)
{
    return int(std::clamp<qint64>(row, 0, std::numeric_limits<int>::max()));
}

} // namespace

TextView::TextView(TextBox &model, QWidget *parent) : QAbstractScrollArea(parent), model_(model)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // A drop is the window's: it opens a dropped file, the text never takes one.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    // Always shown, so that the width lines wrap at never depends on
    // whether the wrapped text needs it (which could change it back).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    static const bool accessible = (QAccessible::installFactory(&TextViewAccessible::make), true);
    (void)accessible;
    layout_.setLaidOutHandler([this] { laidOut(); });
    TextEditRules::Hooks hooks;
    hooks.removing = [this](qsizetype pos, const QString &removed) { textRemoving(pos, removed); };
    hooks.changedLarge = [this](qsizetype, qint64, qint64) { textChangedLarge(); };
    hooks.replaced = [this](qsizetype pos, const QString &inserted, TextBlockIndex::Change c) {
        textReplaced(pos, inserted, c);
    };
    hooks.caretMoved = [this] { showCaret(); };
    rules_.setHooks(std::move(hooks));
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    // A text decoded anew while its index is built (another encoding found)
    // keeps the place shown.
    background_.setApplyingHook([this](bool applying) { keepPlace_ = applying; });
    modelChanged(kAllControlFlags | ChangedContent | ChangedValue);
}

TextView::~TextView()
{
    model_.setObserver({});
}

// --- The model ---

void TextView::modelChanged(unsigned flags)
{
    if (flags & ChangedContent) {
        if (model_.textGeneration() != generation_)
            rebuildIndex();
        applyFont();
        applyMargin();
    }
    if (flags & ChangedGrown)
        indexSteps_.start(0, this); // the new units are indexed as the loop turns
    if (flags & (ChangedContent | ChangedGrown))
        background_.update(model_.textGeneration());
    if (flags & (ChangedContent | ChangedValue))
        takeSelectionFromModel();
    applyControl(model_, this, flags);
    if ((flags & ChangedVisible) && isVisible()) {
        // The text view is back: it takes the keys again unless another
        // shown control holds them.
        const QWidget *focus = window()->focusWidget();
        if (!focus || !focus->isVisible())
            setFocus();
    }
}

// A new text: the index covers its start at once (the first screen) and
// the rest in steps, so that a text of any size shows at once. A text
// decoded anew while its index is built (keepPlace_) shows the place that
// stood at the top, as a fraction of the text; any other starts at its top.
void TextView::rebuildIndex()
{
    const qint64 oldLength = layout_.coveredLength();
    const qint64 oldTop = layout_.index().blockStart(topBlock_);
    generation_ = model_.textGeneration();
    rules_.reset();
    preedit_.clear();
    layout_.setPreedit({});
    layout_.rebuildFirst(kFirstUnits);
    topBlock_ = topSub_ = 0;
    if (keepPlace_ && oldTop > 0 && oldLength > 0) {
        const qint64 place = qint64(double(oldTop) / double(oldLength) * double(model_.length()));
        layout_.extendTo(place + 1);
        topBlock_ = layout_.index().lineHead(layout_.index().blockAt(place));
    }
    layoutsForgotten();
    if (layout_.coveredLength() < model_.length())
        indexSteps_.start(0, this);
}

// One turn's indexing: steps until the time budget is spent. The screen is
// painted again only when the text that grew stands in sight (the last
// block shown took it); the scroll range follows in every case.
void TextView::indexStep()
{
    QElapsedTimer clock;
    clock.start();
    const qsizetype last = blockCount() - 1;
    bool complete = false;
    do {
        complete = layout_.extendTo(layout_.coveredLength() + kStepUnits);
    } while (!complete && clock.nsecsElapsed() < kStepBudgetNs);
    if (complete)
        indexSteps_.stop();
    if (layout_.index().rowsBefore(last) < topRow() + visibleRows())
        viewport()->update();
    updateScrollBars();
}

// The whole text indexed now: the model's index (its progress may be
// cancelled: false), then the view's.
bool TextView::indexWhole()
{
    if (!model_.ensureIndexed())
        return false;
    return cover(model_.length(), true);
}

// The view's index covers `pos` (the text's end, or a selection the model
// set past what is indexed) now, in steps that report their progress to the
// model's progress function when there are many; with `cancellable` a
// cancel stops it (false), else the steps go on to the end.
bool TextView::cover(qint64 pos, bool cancellable)
{
    const qint64 from = layout_.coveredLength();
    const bool reports = std::min(pos, model_.length()) - from > 16 * kStepUnits;
    for (;;) {
        // Read anew at every step: the progress runs events, which may
        // change the text (an edit, a new text) under the loop.
        const qint64 target = std::min(pos, model_.length());
        if (layout_.coveredLength() >= target)
            break;
        layout_.extendTo(std::min(target, layout_.coveredLength() + 16 * kStepUnits));
        const bool done = layout_.coveredLength() >= target;
        const double fraction = done ? 1.0 : double(layout_.coveredLength() - from) / double(std::max<qint64>(1, target - from));
        if (reports && !model_.reportProgress(std::clamp(fraction, 0.0, 1.0)) && cancellable && !done) {
            updateScrollBars();
            return false;
        }
    }
    if (layout_.coveredLength() >= model_.length())
        indexSteps_.stop();
    updateScrollBars();
    return true;
}

int TextView::accessibleOffset(qint64 pos)
{
    return barValue(pos);
}

// The model's font names become the faces of the layout (its one place of
// font setup); the box takes the face as named.
void TextView::applyFont()
{
    const FontModel &f = model_.font();
    if (fontApplied_ && f == fontModel_)
        return;
    fontApplied_ = true;
    fontModel_ = f;
    layout_.setFont(f);
    setFont(layout_.font());
    layoutsForgotten();
}

void TextView::applyMargin()
{
    const float m = model_.rightMargin();
    if (m == margin_)
        return;
    margin_ = m;
    wrap_ = m < kNoWrapMargin;
    wrapPixels_ = (!wrap_ || m <= 0) ? 0 : std::max(1, toPixels(m));
    relayoutAll();
}

// --- The layout cache and the rules tell the view ---

void TextView::laidOut()
{
    if (rangesPending_)
        return;
    // The scroll ranges take the new rows and width once the event at hand
    // is done (a paint lays out many blocks).
    rangesPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rangesPending_ = false;
        updateScrollBars();
    });
}

void TextView::textRemoving(qsizetype pos, const QString &removed)
{
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent gone(this, accessibleOffset(pos), removed);
        QAccessible::updateAccessibility(&gone);
    }
}

// A change too large to hand over as text (a whole text of gigabytes
// removed, or put back): assistive technology is told that the document
// changed and reads what it needs.
void TextView::textChangedLarge()
{
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DocumentContentChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

// The first row shown stays on its block when blocks before it came or
// went; inside the change it goes to the change's first block.
void TextView::textReplaced(qsizetype pos, const QString &inserted, TextBlockIndex::Change c)
{
    if (c.added != c.removed) {
        if (topBlock_ >= c.first + c.removed)
            topBlock_ += c.added - c.removed;
        else if (topBlock_ >= c.first)
            topBlock_ = c.first, topSub_ = 0;
        topBlock_ = std::clamp<qsizetype>(topBlock_, 0, blockCount() - 1);
    }
    if (QAccessible::isActive() && !inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, accessibleOffset(pos), inserted);
        QAccessible::updateAccessibility(&added);
    }
}

// --- Layout ---

int TextView::wrapWidth() const
{
    if (!wrap_)
        return 0;
    return wrapPixels_ > 0 ? wrapPixels_ : viewport()->width();
}

// The width the layout breaks lines at: the wrap width inside the padding.
int TextView::lineWidth() const
{
    return wrap_ ? std::max(1, wrapWidth() - 2 * kPad) : 0;
}

void TextView::relayoutAll()
{
    layout_.setLineWidth(lineWidth());
    layoutsForgotten();
}

// No block is laid out any more: the first row shown goes to its line's
// start, and the scroll ranges and the screen follow.
void TextView::layoutsForgotten()
{
    const TextBlockIndex &index = layout_.index();
    topBlock_ = std::clamp<qsizetype>(index.lineHead(std::min(topBlock_, blockCount() - 1)), 0, blockCount() - 1);
    topSub_ = 0;
    updateScrollBars();
    viewport()->update();
}

int TextView::visibleRows() const
{
    return std::max(1, viewport()->height() / layout_.rowHeight());
}

QPoint TextView::pointOf(qsizetype pos)
{
    const QPointF at = layout_.pointOf(pos);
    return QPoint(kPad - horizontalScrollBar()->value() + int(std::lround(at.x())),
                  int(std::clamp<qreal>(at.y() - qreal(topRow()) * layout_.rowHeight(), -1e9, 1e9)));
}

// The text position nearest to a point of the viewport.
qsizetype TextView::positionAt(QPoint p)
{
    const int rh = layout_.rowHeight();
    const int rowOffset = p.y() >= 0 ? p.y() / rh : -1 - (-p.y() - 1) / rh;
    const qint64 row = topRow() + rowOffset;
    return layout_.positionAt(p.x() - kPad + horizontalScrollBar()->value(), row);
}

void TextView::updateScrollBars()
{
    ++syncing_;
    const TextBlockIndex &index = layout_.index();
    const int visible = visibleRows();
    QScrollBar *v = verticalScrollBar();
    // The bar counts in int: past kBarRows rows, each of its steps is
    // several rows.
    const qint64 lastTop = std::max<qint64>(0, rowCount() - visible);
    rowsPerStep_ = std::max<qint64>(1, (lastTop + kBarRows - 1) / kBarRows);
    v->setRange(0, barValue(lastTop / rowsPerStep_));
    v->setPageStep(int(std::max<qint64>(1, visible / rowsPerStep_)));
    const qint64 top = topRow();
    v->setValue(barValue(top / rowsPerStep_));
    if (v->value() != top / rowsPerStep_) {
        topBlock_ = index.blockAtRow(v->value() * rowsPerStep_);
        topSub_ = v->value() * rowsPerStep_ - index.rowsBefore(topBlock_);
    }
    QScrollBar *h = horizontalScrollBar();
    int wide = 0;
    if (!wrap_)
        wide = int(std::ceil(layout_.maxWidth())) + 2 * kPad;
    else if (wrapPixels_ > 0)
        wide = wrapPixels_;
    h->setRange(0, std::max(0, wide - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, int(layout_.advance()) * 2));
    --syncing_;
}

void TextView::scrollContentsBy(int, int)
{
    if (!syncing_) {
        const qint64 v = verticalScrollBar()->value() * rowsPerStep_;
        topBlock_ = layout_.index().blockAtRow(v);
        topSub_ = v - layout_.index().rowsBefore(topBlock_);
    }
    viewport()->update();
}

void TextView::scrollToRow(qint64 row)
{
    const qint64 max = std::max<qint64>(0, rowCount() - 1);
    row = std::clamp<qint64>(row, 0, max);
    topBlock_ = layout_.index().blockAtRow(row);
    topSub_ = row - layout_.index().rowsBefore(topBlock_);
    updateScrollBars();
    viewport()->update();
}

void TextView::ensureCaretVisible()
{
    if (!isVisible() && viewport()->height() <= 0)
        return;
    const qsizetype caret = rules_.caret();
    const int visible = visibleRows();
    qint64 row = layout_.rowOf(caret);
    const qint64 top = topRow();
    if (row < top) {
        scrollToRow(row);
    } else if (row >= top + visible) {
        if (wrap_) {
            // The rows just above the caret are laid out first, so that
            // the caret's row is the last one shown.
            qsizetype b = layout_.index().blockAt(caret);
            for (qint64 seen = 0; b >= 0 && seen < visible; --b)
                seen += (layout_.layoutOf(b), layout_.index().rows(b));
            row = layout_.rowOf(caret);
        }
        scrollToRow(row - visible + 1);
    }
    QScrollBar *h = horizontalScrollBar();
    const int x = pointOf(caret).x() + h->value() - kPad; // lays the caret's block out
    updateScrollBars(); // with its width
    const int room = viewport()->width() - 2 * kPad;
    if (x < h->value())
        h->setValue(std::max(0, x - room / 3));
    else if (x > h->value() + room - 2)
        h->setValue(x - room * 2 / 3);
}

// --- Painting ---

void TextView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const TextBlockIndex &index = layout_.index();
    const int height = viewport()->height();
    const int width = viewport()->width();
    const int rh = layout_.rowHeight();
    const qreal advance = layout_.advance();
    const qreal oldWidth = layout_.maxWidth();
    const qint64 oldRows = rowCount();

    // Rows from the top one down; without wrapping, the pieces of a long
    // line stand on their line's row, and only those in sight are drawn.
    qint64 y = -topSub_ * rh;
    qint64 lineY = y;
    qsizetype head = index.blockStart(topBlock_);
    for (qsizetype b = topBlock_; b < blockCount(); ++b) {
        const bool cont = !wrap_ && index.isContinuation(b);
        if (!cont && y >= height)
            break;
        const qsizetype bs = index.blockStart(b);
        qreal x = kPad - horizontalScrollBar()->value();
        if (!cont) {
            lineY = y;
            head = bs;
        } else {
            x += qreal(bs - head) * advance;
            if (x > width || x + qreal(index.blockEnd(b) - bs) * advance < -advance * 8)
                continue;
        }
        drawBlock(p, b, QPointF(x, qreal(wrap_ ? y : lineY)));
        if (!cont)
            y += index.rows(b) * rh;
    }
    p.end();
    if (layout_.maxWidth() != oldWidth || rowCount() != oldRows)
        updateScrollBars();
}

// Block b's part of the selection in the palette's highlight colours.
QList<QTextLayout::FormatRange> TextView::selectionFormats(qsizetype b) const
{
    const TextBlockIndex &index = layout_.index();
    const qsizetype bs = index.blockStart(b);
    const qsizetype be = index.blockEnd(b);
    const qsizetype selFrom = rules_.selectionStart();
    const qsizetype selTo = rules_.selectionEnd();
    QList<QTextLayout::FormatRange> selection;
    if (selTo > selFrom && selTo > bs && selFrom < be) {
        QTextLayout::FormatRange r;
        r.start = int(std::max(selFrom, bs) - bs);
        r.length = int(std::min(selTo, be) - bs) - r.start;
        r.format.setBackground(palette().brush(QPalette::Highlight));
        r.format.setForeground(palette().brush(QPalette::HighlightedText));
        // The preedit stands at the caret, which is an end of the selection.
        const int caretLocal = int(rules_.caret() - bs);
        if (!preedit_.isEmpty() && index.blockAt(rules_.caret()) == b && r.start >= caretLocal)
            r.start += int(preedit_.size());
        selection.append(r);
    }
    return selection;
}

// Block b with its part of the selection, and the caret when it stands there.
void TextView::drawBlock(QPainter &p, qsizetype b, QPointF at)
{
    QTextLayout *l = layout_.layoutOf(b);
    QList<QTextLayout::FormatRange> selection = selectionFormats(b);
    l->draw(&p, at, selection);
    if (layout_.emboldened()) {
        for (QTextLayout::FormatRange &r : selection)
            r.format.clearBackground();
        l->draw(&p, at + QPointF(1, 0), selection);
    }
    const qsizetype caret = rules_.caret();
    if (hasFocus() && caretOn_ && layout_.index().blockAt(caret) == b) {
        int cursor = int(caret - layout_.index().blockStart(b));
        for (const QInputMethodEvent::Attribute &a : preeditAttributes_) {
            if (a.type == QInputMethodEvent::Cursor)
                cursor += a.start;
        }
        l->drawCursor(&p, at, cursor, 1);
    }
}

// Also told when the viewport alone changes size (a scroll bar comes or goes).
void TextView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (lineWidth() != layout_.lineWidth())
        relayoutAll(); // the lines wrap at the box's width
    else
        updateScrollBars();
}

void TextView::invalidate(qsizetype from, qsizetype to)
{
    layout_.forget(from, to);
    viewport()->update();
}

// --- Caret and selection ---

// The caret was put: the model, assistive technology and the screen follow.
void TextView::showCaret()
{
    if (!preedit_.isEmpty())
        showPreeditAtCaret();
    pushSelection();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, accessibleOffset(rules_.caret()));
        QAccessible::updateAccessibility(&moved);
    }
    startBlink();
    ensureCaretVisible();
    viewport()->update();
}

void TextView::pushSelection()
{
    const qsizetype from = rules_.selectionStart();
    model_.setSelectionFromUser(from, rules_.selectionEnd() - from);
}

void TextView::takeSelectionFromModel()
{
    cover(qint64(model_.selStart()) + model_.selLength(), false);
    // Read after the cover: its progress runs events, which may change the
    // text; the view's selection stays within what it shows.
    const qsizetype stop = std::min<qint64>(qint64(model_.selStart()) + model_.selLength(), layout_.coveredLength());
    const qsizetype start = std::min<qint64>(model_.selStart(), stop);
    // The caret goes to the selection's start, which scrolls into view.
    if (!rules_.takeSelection(start, stop))
        return;
    if (!preedit_.isEmpty())
        showPreeditAtCaret();
    ensureCaretVisible();
    viewport()->update();
}

QString TextView::selectedShownText(qsizetype limit) const
{
    return layout_.shown(model_.textMid(model_.selStart(), std::min<qsizetype>(model_.selLength(), limit)));
}

namespace {

// A text's spans as the box shows them: DOS glyphs in place of the bytes
// they stand for, unit by unit, so a span maps on its own.
class DosGlyphSpans : public TextSpans {
public:
    explicit DosGlyphSpans(std::shared_ptr<const TextSpans> text) : text_(std::move(text)) {}
    qint64 length() const override { return text_->length(); }
    bool read(qint64 pos, qint64 n, const Sink &sink) const override
    {
        return text_->read(pos, n, [&sink](QStringView span) { return sink(toDosGlyphs(span.toString())); });
    }

private:
    std::shared_ptr<const TextSpans> text_;
};

} // namespace

void TextView::copySelection(QClipboard::Mode mode) const
{
    const std::shared_ptr<const TextSpans> units = model_.snapshot(model_.selStart(), model_.selLength());
    std::shared_ptr<const TextSpans> text = units;
    if (layout_.showsDosGlyphs())
        text = std::make_shared<DosGlyphSpans>(units);
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(new SpansMimeData(std::move(text), units), mode);
}

// A large text this box put on the clipboard in `mode`, as the units it
// was made of: a paste takes them without one string of them. Null for
// anything else (a small text goes the way any pasted text goes).
std::shared_ptr<const TextSpans> TextView::ownLargeText(QClipboard::Mode mode) const
{
    const auto *own = dynamic_cast<const SpansMimeData *>(QGuiApplication::clipboard()->mimeData(mode));
    if (!own || !own->units() || own->units()->length() <= EditHistory::kLargeText)
        return nullptr;
    return own->units();
}

// --- Keys ---

bool TextView::handleMoveKey(QKeyEvent *e)
{
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        TextEditRules::CaretKey what;
    };
    using K = TextEditRules::CaretKey;
    static const Binding bindings[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, K::Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, K::Right},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, K::WordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, K::WordRight},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, K::Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, K::Down},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, K::Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, K::End},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, K::Top},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, K::Bottom},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, K::PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, K::PageDown},
    };
    for (const Binding &bd : bindings) {
        const bool extend = e->matches(bd.select);
        if (!extend && !e->matches(bd.move))
            continue;
        const int page = visibleRows();
        // The text's end is the whole text's: its index is completed first
        // (a cancelled wait leaves the caret where it stood).
        if (bd.what == K::Bottom && !indexWhole())
            return true;
        const qsizetype to = rules_.target(bd.what, extend, page);
        // A page key scrolls by a page too.
        if (bd.what == K::PageUp || bd.what == K::PageDown)
            scrollToRow(topRow() + (bd.what == K::PageDown ? page : -page));
        rules_.moveByKey(bd.what, to, extend);
        return true;
    }
    return false;
}

// Cut, paste and the copy keys that are the box's own.
bool TextView::handleClipboardKey(QKeyEvent *e)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->matches(QKeySequence::Cut)) {
        if (rules_.hasSelection()) {
            copySelection(QClipboard::Clipboard);
            rules_.removeSelectionOr(0, 0);
        }
    } else if (e->matches(QKeySequence::Paste)) {
        if (const std::shared_ptr<const TextSpans> units = ownLargeText(QClipboard::Clipboard)) {
            rules_.insertUnits(*units);
            return true;
        }
        QString text = clipboard->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!text.isEmpty())
            rules_.insertShown(text, false);
    } else if (e->matches(QKeySequence::Copy)) {
        // Ctrl+C is the menu's; another copy key (Ctrl+Insert) copies what
        // the box shows, as Cut does, so that a paste gives it back.
        if (rules_.hasSelection())
            copySelection(QClipboard::Clipboard);
    } else {
        return false;
    }
    return true;
}

bool TextView::handleEditKey(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->matches(QKeySequence::Undo)) {
        rules_.undo();
    } else if (e->matches(QKeySequence::Redo) || (ctrl && e->key() == Qt::Key_Y)
               || (ctrl && (e->modifiers() & Qt::ShiftModifier) && e->key() == Qt::Key_Z)) {
        rules_.redo();
    } else if (handleClipboardKey(e)) {
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        rules_.erase(false, QTextLayout::SkipWords);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        rules_.erase(true, QTextLayout::SkipWords);
    } else if (e->key() == Qt::Key_Backspace) {
        rules_.erase(false, QTextLayout::SkipCharacters);
    } else if (e->key() == Qt::Key_Delete && !(e->modifiers() & ~Qt::KeypadModifier)) {
        rules_.erase(true, QTextLayout::SkipCharacters);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        rules_.insertShown(QStringLiteral("\n"), false);
    } else if (e->key() == Qt::Key_Tab && !ctrl) {
        rules_.insertShown(QStringLiteral("\t"), true);
    } else {
        const QString text = e->text();
        const bool printable = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
        if (!printable || (ctrl && !(e->modifiers() & Qt::AltModifier)))
            return false;
        rules_.insertShown(text, true);
    }
    return true;
}

bool TextView::isMenuKey(const QKeyEvent *event) const
{
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    return menuKeys_.contains(pressed);
}

bool TextView::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_F3) {
            key->accept(); // the box's own key: FindNext runs from its key down
            return true;
        }
        if (isMenuKey(key)) {
            key->ignore(); // the menu's shortcut runs the viewer's command
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        // Tab is typed into the text; it does not move the focus.
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TextView::keyPressEvent(QKeyEvent *e)
{
    const int code = windowsKeyCode(e->key());
    if (code && model_.onKeyDown) {
        const QPointer<TextView> self(this);
        model_.onKeyDown(code);
        if (!self)
            return;
    }
    // F3 is the box's own key; a menu's key that reaches the box (its item
    // hidden) is not the box's to act on either.
    if (e->key() == Qt::Key_F3 || isMenuKey(e)) {
        e->accept();
        return;
    }
    if (handleMoveKey(e) || handleEditKey(e)) {
        e->accept();
        return;
    }
    e->ignore();
}

void TextView::inputMethodEvent(QInputMethodEvent *e)
{
    const qsizetype caret = rules_.caret();
    const qsizetype b = layout_.index().blockAt(caret);
    if (e->replacementLength() > 0) {
        const qint64 shown = layout_.coveredLength();
        const qsizetype from = std::clamp<qsizetype>(caret + e->replacementStart(), 0, shown);
        rules_.replaceShown(from, std::min<qint64>(from + e->replacementLength(), shown), e->commitString(), true);
    } else if (!e->commitString().isEmpty()) {
        rules_.insertShown(e->commitString(), true);
    }
    setPreedit(*e);
    invalidate(std::max<qsizetype>(0, b - 1), std::min(blockCount() - 1, layout_.index().blockAt(rules_.caret()) + 1));
    e->accept();
}

// The input method's preedit and its formats and cursor, shown at the caret.
void TextView::setPreedit(const QInputMethodEvent &e)
{
    preedit_ = e.preeditString();
    preeditAttributes_.clear();
    for (const QInputMethodEvent::Attribute &a : e.attributes()) {
        if (a.type == QInputMethodEvent::TextFormat || a.type == QInputMethodEvent::Cursor)
            preeditAttributes_.append(a);
    }
    showPreeditAtCaret();
}

// The layout shows the preedit where the caret stands now.
void TextView::showPreeditAtCaret()
{
    TextLayoutCache::Preedit shown{rules_.caret(), preedit_, {}};
    for (const QInputMethodEvent::Attribute &a : preeditAttributes_) {
        if (a.type != QInputMethodEvent::TextFormat)
            continue;
        QTextLayout::FormatRange r;
        r.start = a.start;
        r.length = a.length;
        r.format = a.value.value<QTextFormat>().toCharFormat();
        shown.formats.append(r);
    }
    layout_.setPreedit(std::move(shown));
}

// A click ends the input method's composing where it stands: the method
// types what it has (commit), or its preedit goes.
void TextView::commitPreedit()
{
    if (preedit_.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (preedit_.isEmpty())
        return;
    const qsizetype b = layout_.index().blockAt(rules_.caret());
    preedit_.clear();
    preeditAttributes_.clear();
    showPreeditAtCaret();
    invalidate(b, b);
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TextView *>(this);
    const qsizetype caret = rules_.caret();
    const qsizetype b = layout_.index().blockAt(caret);
    const qsizetype bs = layout_.index().blockStart(b);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(self->pointOf(caret) + viewport()->geometry().topLeft(), QSize(1, layout_.rowHeight()));
    case Qt::ImFont:
        return layout_.face();
    case Qt::ImCursorPosition:
        return int(caret - bs);
    case Qt::ImAnchorPosition:
        return int(std::clamp<qsizetype>(rules_.anchor() - bs, 0, layout_.index().blockEnd(b) - bs));
    case Qt::ImSurroundingText:
        return shownBlock(b);
    case Qt::ImCurrentSelection:
        // No more than an input method can use: not a copy of all of a
        // large selection at every query.
        return rules_.hasSelection() ? selectedShownText(65536) : QString();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Mouse, focus and timers ---

void TextView::mousePressEvent(QMouseEvent *e)
{
    commitPreedit();
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    rules_.click(positionAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = e->position().toPoint();
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(50, this);
    rules_.moveCaret(positionAt(dragPoint_), true);
}

void TextView::mouseReleaseEvent(QMouseEvent *e)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        autoScroll_.stop();
        if (rules_.hasSelection() && clipboard->supportsSelection())
            copySelection(QClipboard::Selection);
    } else if (e->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        if (const std::shared_ptr<const TextSpans> units = ownLargeText(QClipboard::Selection)) {
            const qsizetype at = positionAt(e->position().toPoint());
            rules_.replaceUnits(at, at, *units);
        } else {
            QString text = clipboard->text(QClipboard::Selection);
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            if (!text.isEmpty()) {
                const qsizetype at = positionAt(e->position().toPoint());
                rules_.replaceShown(at, at, text, false);
            }
        }
    }
    const int code = windowsButtonCode(e->button());
    if (code && model_.onMouseUp)
        model_.onMouseUp(code);
}

void TextView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    rules_.selectWordAt(positionAt(e->position().toPoint()));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (rules_.hasSelection() && clipboard->supportsSelection())
        copySelection(QClipboard::Selection);
}

void TextView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    startBlink();
}

void TextView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    blink_.stop();
    // A drag that loses the focus (a dialog came up) ends: no scrolling on
    // behind the window that took it.
    dragging_ = false;
    autoScroll_.stop();
    viewport()->update();
}

void TextView::startBlink()
{
    caretOn_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus())
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextView::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == indexSteps_.timerId()) {
        indexStep();
    } else if (e->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        viewport()->update();
    } else if (e->timerId() == autoScroll_.timerId()) {
        dragScroll();
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

// A drag outside the box scrolls towards the mouse, faster the farther it
// is, and the selection follows.
void TextView::dragScroll()
{
    if (!dragging_) {
        autoScroll_.stop();
        return;
    }
    const int h = viewport()->height();
    const qint64 top = topRow();
    const int rh = layout_.rowHeight();
    if (dragPoint_.y() < 0)
        scrollToRow(top - 1 - (-dragPoint_.y()) / rh);
    else if (dragPoint_.y() >= h)
        scrollToRow(top + 1 + (dragPoint_.y() - h) / rh);
    QScrollBar *hb = horizontalScrollBar();
    if (dragPoint_.x() < 0)
        hb->setValue(hb->value() - hb->singleStep());
    else if (dragPoint_.x() >= viewport()->width())
        hb->setValue(hb->value() + hb->singleStep());
    rules_.moveCaret(positionAt(dragPoint_), true);
}

} // namespace glimmet::qt
