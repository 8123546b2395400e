#include "platform/qt/TextView.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/TextViewAccessible.h"
#include "platform/qt/Twips.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

// The rich-text box's default tab stops: every 720 twips.
constexpr int kTabPixels = 48;

// The gap between the box's edges and its text, left and right.
constexpr int kPad = 4;

// How long the caret rests before the model's edit gap moves to it.
constexpr int kGapDelayMs = 40;

// Laid-out blocks kept; past this the cache starts afresh.
constexpr int kCacheLimit = 1500;

bool hasBoldStyle(const QFont &f)
{
    const QString family = QFontInfo(f).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.cbegin(), styles.cend(), [&](const QString &style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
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
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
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

void TextView::rebuildIndex()
{
    generation_ = model_.textGeneration();
    history_.clear();
    preedit_.clear();
    index_.rebuild(); // the rows too
    anchor_ = caret_ = 0;
    topBlock_ = topSub_ = 0;
    forgetLayouts();
}

void TextView::applyFont()
{
    const FontModel &f = model_.font();
    if (fontApplied_ && f == fontModel_)
        return;
    fontApplied_ = true;
    fontModel_ = f;
    const QFont font = textBoxFont(f);
    setFont(font);
    face_ = font;
    // A face without a bold style (Unifont) would be drawn thin: it is
    // drawn twice, one pixel apart.
    embolden_ = font.bold() && !hasBoldStyle(font);
    if (embolden_)
        face_.setBold(false);
    const QFontMetricsF m(face_);
    advance_ = std::max<qreal>(1, m.horizontalAdvance(QLatin1Char('x')));
    rowHeight_ = std::max(1, int(std::ceil(m.height())));
    dos_ = showsDosGlyphs(f);
    relayoutAll();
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

// --- The index ---

// The index and the laid-out blocks follow an edit of the model's text at
// `pos`: `removed` code units became `added`.
void TextView::reindex(qsizetype pos, qsizetype removed, qsizetype added)
{
    const TextBlockIndex::Change c = index_.reindex(pos, removed, added);
    if (c.added == c.removed) {
        for (int b = c.first; b < c.first + c.removed; ++b)
            cache_.erase(b);
        return;
    }
    cache_.clear();
    if (topBlock_ >= c.first + c.removed)
        topBlock_ += c.added - c.removed;
    else if (topBlock_ >= c.first)
        topBlock_ = c.first, topSub_ = 0;
    topBlock_ = std::clamp(topBlock_, 0, blockCount() - 1);
}

// --- Layout ---

int TextView::wrapWidth() const
{
    if (!wrap_)
        return 0;
    return wrapPixels_ > 0 ? wrapPixels_ : viewport()->width();
}

void TextView::relayoutAll()
{
    index_.resetRows(wrap_);
    forgetLayouts();
}

void TextView::forgetLayouts()
{
    laidWidth_ = wrapWidth();
    cache_.clear();
    maxWidth_ = 0;
    topBlock_ = std::clamp(index_.lineHead(std::min(topBlock_, blockCount() - 1)), 0, blockCount() - 1);
    topSub_ = 0;
    updateScrollBars();
    viewport()->update();
}

QString TextView::shownBlock(int b) const
{
    const QString s = model_.textMid(index_.blockStart(b), index_.blockEnd(b) - index_.blockStart(b));
    return dos_ ? toDosGlyphs(s) : s;
}

const QTextLayout *TextView::blockLayout(int b)
{
    return layoutOf(b);
}

QTextLayout *TextView::layoutOf(int b)
{
    auto it = cache_.find(b);
    if (it != cache_.end())
        return it->second.layout.get();
    auto layout = std::make_unique<QTextLayout>(shownBlock(b), face_);
    QTextOption option;
    option.setTabStopDistance(kTabPixels);
    option.setWrapMode(wrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    showPreedit(*layout, b);
    const int lines = breakLines(*layout);
    Laid laid;
    laid.width = layout->maximumWidth();
    noteLaidOut(b, lines, laid.width);
    if (cache_.size() >= size_t(kCacheLimit))
        cache_.clear();
    laid.layout = std::move(layout);
    return cache_.emplace(b, std::move(laid)).first->second.layout.get();
}

// An input method's preedit, with its formats, at the caret when the caret
// stands in block b.
void TextView::showPreedit(QTextLayout &layout, int b) const
{
    const qsizetype bs = index_.blockStart(b);
    if (preedit_.isEmpty() || caret_ < bs || caret_ > index_.blockEnd(b) || index_.blockAt(caret_) != b)
        return;
    layout.setPreeditArea(int(caret_ - bs), preedit_);
    QList<QTextLayout::FormatRange> formats;
    for (const QInputMethodEvent::Attribute &a : preeditAttributes_) {
        if (a.type != QInputMethodEvent::TextFormat)
            continue;
        QTextLayout::FormatRange r;
        r.start = int(caret_ - bs) + a.start;
        r.length = a.length;
        r.format = a.value.value<QTextFormat>().toCharFormat();
        formats.append(r);
    }
    layout.setFormats(formats);
}

// Lays out the lines of `layout` at the wrap width, one row apart; returns
// how many there are.
int TextView::breakLines(QTextLayout &layout) const
{
    const qreal width = wrap_ ? std::max(1, wrapWidth() - 2 * kPad) : 1e7;
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * rowHeight_));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Block b was laid out in `lines` lines, the widest `width` pixels wide:
// wrapped, its rows count them; unwrapped, the text's width takes it in.
void TextView::noteLaidOut(int b, int lines, qreal width)
{
    if (wrap_) {
        index_.setRows(b, std::max(1, lines));
    } else {
        // A long line counts as wide as its pieces stand, at the average advance.
        const bool piece = index_.isContinuation(b) || (b + 1 < blockCount() && index_.isContinuation(b + 1));
        qreal w = width;
        if (piece) {
            int last = b;
            while (last + 1 < blockCount() && index_.isContinuation(last + 1))
                ++last;
            w = qreal(index_.blockEnd(last) - index_.blockStart(index_.lineHead(b))) * advance_ + width;
        }
        maxWidth_ = std::max(maxWidth_, w);
    }
    if (!rangesPending_) {
        // The scroll ranges take the new rows and width once the event at
        // hand is done (a paint lays out many blocks).
        rangesPending_ = true;
        QTimer::singleShot(0, this, [this] {
            rangesPending_ = false;
            updateScrollBars();
        });
    }
}

// How far right a piece of an unwrapped long line stands from its line's start.
qreal TextView::pieceX(int b) const
{
    if (wrap_ || !index_.isContinuation(b))
        return 0;
    return qreal(index_.blockStart(b) - index_.blockStart(index_.lineHead(b))) * advance_;
}

int TextView::rowOfPosition(qsizetype pos)
{
    const int b = index_.blockAt(pos);
    if (!wrap_)
        return index_.rowsBefore(index_.lineHead(b));
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - index_.blockStart(b)));
    return index_.rowsBefore(b) + (line.isValid() ? line.lineNumber() : l->lineCount() - 1);
}

QPoint TextView::pointOf(qsizetype pos)
{
    const int b = index_.blockAt(pos);
    QTextLayout *l = layoutOf(b);
    const int local = int(pos - index_.blockStart(b));
    QTextLine line = l->lineForTextPosition(local);
    if (!line.isValid())
        line = l->lineAt(std::max(0, l->lineCount() - 1));
    const qreal x = pieceX(b) + (line.isValid() ? line.cursorToX(local) : 0);
    const int top = index_.rowsBefore(topBlock_) + topSub_;
    return QPoint(kPad - horizontalScrollBar()->value() + int(std::lround(x)),
                  (rowOfPosition(pos) - top) * rowHeight_);
}

// The text position nearest to content point (x, row): x in pixels from
// the text's left edge, row counted from the text's top.
qsizetype TextView::positionAt(QPoint p)
{
    const int top = index_.rowsBefore(topBlock_) + topSub_;
    const int rowOffset = p.y() >= 0 ? p.y() / rowHeight_ : -1 - (-p.y() - 1) / rowHeight_;
    const int row = top + rowOffset;
    const qreal x = p.x() - kPad + horizontalScrollBar()->value();
    if (row < 0)
        return 0;
    if (row >= rowCount())
        return model_.length();
    int b = index_.blockAtRow(row);
    if (!wrap_) {
        // The piece of the line under x.
        const qsizetype head = index_.blockStart(b);
        while (b + 1 < blockCount() && index_.isContinuation(b + 1)
               && qreal(index_.blockStart(b + 1) - head) * advance_ <= x)
            ++b;
        const QTextLine line = layoutOf(b)->lineAt(0);
        return index_.blockStart(b) + line.xToCursor(x - pieceX(b));
    }
    const int sub = row - index_.rowsBefore(b);
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineAt(std::clamp(sub, 0, l->lineCount() - 1));
    return index_.blockStart(b) + line.xToCursor(x);
}

void TextView::updateScrollBars()
{
    ++syncing_;
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, rowCount() - visible));
    v->setPageStep(visible);
    const int top = index_.rowsBefore(topBlock_) + topSub_;
    v->setValue(top);
    if (v->value() != top) {
        topBlock_ = index_.blockAtRow(v->value());
        topSub_ = v->value() - index_.rowsBefore(topBlock_);
    }
    QScrollBar *h = horizontalScrollBar();
    int wide = 0;
    if (!wrap_)
        wide = int(std::ceil(maxWidth_)) + 2 * kPad;
    else if (wrapPixels_ > 0)
        wide = wrapPixels_;
    h->setRange(0, std::max(0, wide - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, int(advance_) * 2));
    --syncing_;
}

void TextView::scrollContentsBy(int, int)
{
    if (!syncing_) {
        const int v = verticalScrollBar()->value();
        topBlock_ = index_.blockAtRow(v);
        topSub_ = v - index_.rowsBefore(topBlock_);
    }
    viewport()->update();
}

void TextView::scrollToRow(int row)
{
    const int max = std::max(0, rowCount() - 1);
    row = std::clamp(row, 0, max);
    topBlock_ = index_.blockAtRow(row);
    topSub_ = row - index_.rowsBefore(topBlock_);
    updateScrollBars();
    viewport()->update();
}

void TextView::ensureCaretVisible()
{
    if (!isVisible() && viewport()->height() <= 0)
        return;
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    int row = rowOfPosition(caret_);
    const int top = index_.rowsBefore(topBlock_) + topSub_;
    if (row < top) {
        scrollToRow(row);
    } else if (row >= top + visible) {
        if (wrap_) {
            // The rows just above the caret are laid out first, so that
            // the caret's row is the last one shown.
            int b = index_.blockAt(caret_);
            for (int seen = 0; b >= 0 && seen < visible; --b)
                seen += (layoutOf(b), index_.rows(b));
            row = rowOfPosition(caret_);
        }
        scrollToRow(row - visible + 1);
    }
    QScrollBar *h = horizontalScrollBar();
    const int x = pointOf(caret_).x() + h->value() - kPad; // lays the caret's block out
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
    const int height = viewport()->height();
    const int width = viewport()->width();
    const qreal oldWidth = maxWidth_;
    const int oldRows = rowCount();

    // Rows from the top one down; without wrapping, the pieces of a long
    // line stand on their line's row, and only those in sight are drawn.
    int y = -topSub_ * rowHeight_;
    int lineY = y;
    qsizetype head = index_.blockStart(topBlock_);
    for (int b = topBlock_; b < blockCount(); ++b) {
        const bool cont = !wrap_ && index_.isContinuation(b);
        if (!cont && y >= height)
            break;
        const qsizetype bs = index_.blockStart(b);
        qreal x = kPad - horizontalScrollBar()->value();
        if (!cont) {
            lineY = y;
            head = bs;
        } else {
            x += qreal(bs - head) * advance_;
            if (x > width || x + qreal(index_.blockEnd(b) - bs) * advance_ < -advance_ * 8)
                continue;
        }
        drawBlock(p, b, QPointF(x, wrap_ ? y : lineY));
        if (!cont)
            y += index_.rows(b) * rowHeight_;
    }
    p.end();
    if (maxWidth_ != oldWidth || rowCount() != oldRows)
        updateScrollBars();
}

// Block b with its part of the selection in the palette's highlight
// colours, and the caret when it stands there.
void TextView::drawBlock(QPainter &p, int b, QPointF at)
{
    QTextLayout *l = layoutOf(b);
    const qsizetype bs = index_.blockStart(b);
    const qsizetype be = index_.blockEnd(b);
    const qsizetype selFrom = std::min(anchor_, caret_);
    const qsizetype selTo = std::max(anchor_, caret_);
    QList<QTextLayout::FormatRange> selection;
    if (selTo > selFrom && selTo > bs && selFrom < be) {
        QTextLayout::FormatRange r;
        r.start = int(std::max(selFrom, bs) - bs);
        r.length = int(std::min(selTo, be) - bs) - r.start;
        r.format.setBackground(palette().brush(QPalette::Highlight));
        r.format.setForeground(palette().brush(QPalette::HighlightedText));
        // The preedit stands at the caret, which is an end of the selection.
        const int caretLocal = int(caret_ - bs);
        if (!preedit_.isEmpty() && index_.blockAt(caret_) == b && r.start >= caretLocal)
            r.start += int(preedit_.size());
        selection.append(r);
    }
    l->draw(&p, at, selection);
    if (embolden_) {
        for (QTextLayout::FormatRange &r : selection)
            r.format.clearBackground();
        l->draw(&p, at + QPointF(1, 0), selection);
    }
    if (hasFocus() && caretOn_ && index_.blockAt(caret_) == b) {
        int cursor = int(caret_ - bs);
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
    if (wrapWidth() != laidWidth_)
        relayoutAll(); // the lines wrap at the box's width
    else
        updateScrollBars();
}

void TextView::invalidate(int from, int to)
{
    for (int b = from; b <= to; ++b)
        cache_.erase(b);
    viewport()->update();
}

// --- Caret and selection ---

void TextView::setCaret(qsizetype pos, Move move)
{
    caret_ = std::clamp<qsizetype>(pos, 0, model_.length());
    if (move == Move::Keep)
        anchor_ = caret_;
    pushSelection();
    gapTimer_.start(kGapDelayMs, this);
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, int(caret_));
        QAccessible::updateAccessibility(&moved);
    }
    startBlink();
    ensureCaretVisible();
    viewport()->update();
}

void TextView::pushSelection()
{
    const qsizetype from = std::min(anchor_, caret_);
    model_.setSelectionFromUser(from, std::max(anchor_, caret_) - from);
}

void TextView::takeSelectionFromModel()
{
    const qsizetype start = model_.selStart();
    const qsizetype stop = start + model_.selLength();
    gapTimer_.start(kGapDelayMs, this); // also for a caret put where it stood
    if (std::min(anchor_, caret_) == start && std::max(anchor_, caret_) == stop)
        return;
    // The caret goes to the selection's start, which scrolls into view.
    anchor_ = stop;
    caret_ = start;
    goalX_ = -1;
    history_.breakRun();
    ensureCaretVisible();
    viewport()->update();
}

qsizetype TextView::stepCaret(qsizetype pos, bool forward, QTextLayout::CursorMode mode)
{
    int b = index_.blockAt(pos);
    const qsizetype bs = index_.blockStart(b);
    const int local = int(pos - bs);
    if (forward) {
        if (pos < index_.blockEnd(b))
            return bs + layoutOf(b)->nextCursorPosition(local, mode);
        return std::min(pos + 1, model_.length());
    }
    if (local > 0)
        return bs + layoutOf(b)->previousCursorPosition(local, mode);
    if (pos == 0)
        return 0;
    if (model_.charAt(pos - 1) == QLatin1Char('\n'))
        return pos - 1;
    --b; // the piece before, on the same line
    return index_.blockStart(b) + layoutOf(b)->previousCursorPosition(int(pos - index_.blockStart(b)), mode);
}

// The start or end of the row that holds pos.
qsizetype TextView::rowEdge(qsizetype pos, bool end)
{
    int b = index_.blockAt(pos);
    if (!wrap_) {
        if (!end)
            return index_.blockStart(index_.lineHead(b));
        while (b + 1 < blockCount() && index_.isContinuation(b + 1))
            ++b;
        return index_.blockEnd(b);
    }
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - index_.blockStart(b)));
    if (!line.isValid())
        return pos;
    if (!end)
        return index_.blockStart(b) + line.textStart();
    qsizetype e = index_.blockStart(b) + line.textStart() + line.textLength();
    // A wrapped row ends before its last character (its breaking blank),
    // so the caret stays on it; a step back by a character, never into one.
    if (line.lineNumber() < l->lineCount() - 1 && e > index_.blockStart(b) + line.textStart())
        e = index_.blockStart(b) + l->previousCursorPosition(int(e - index_.blockStart(b)));
    return std::min(e, index_.blockEnd(b));
}

qsizetype TextView::verticalMove(qsizetype pos, int rows)
{
    const QPoint here = pointOf(pos);
    if (goalX_ < 0)
        goalX_ = here.x() + horizontalScrollBar()->value();
    const int target = rowOfPosition(pos) + rows;
    if (target < 0)
        return 0;
    if (target >= rowCount())
        return model_.length();
    const int top = index_.rowsBefore(topBlock_) + topSub_;
    const QPoint p(int(goalX_) - horizontalScrollBar()->value(), (target - top) * rowHeight_);
    return positionAt(p);
}

void TextView::selectWordAt(qsizetype pos)
{
    const int b = index_.blockAt(pos);
    const QString text = shownBlock(b);
    const int local = int(pos - index_.blockStart(b));
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    f.setPosition(local);
    qsizetype from = (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? local : f.toPreviousBoundary();
    f.setPosition(local);
    qsizetype to = f.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = text.size();
    anchor_ = index_.blockStart(b) + from;
    setCaret(index_.blockStart(b) + to, Move::Extend);
}

QString TextView::selectedShownText(qsizetype limit) const
{
    const QString s = model_.textMid(model_.selStart(), std::min<qsizetype>(model_.selLength(), limit));
    return dos_ ? toDosGlyphs(s) : s;
}

// --- Editing ---

void TextView::replace(qsizetype pos, qsizetype removed, const QString &inserted, bool typing)
{
    EditHistory::Edit e{pos, model_.textMid(pos, removed), inserted, anchor_, caret_};
    applyEdit(pos, e.removed, inserted);
    history_.record(std::move(e), typing);
    goalX_ = -1;
    setCaret(pos + inserted.size(), Move::Keep);
}

// The model's text at pos, `removed`, becomes `inserted`; the index and
// assistive technology follow.
void TextView::applyEdit(qsizetype pos, const QString &removed, const QString &inserted)
{
    if (QAccessible::isActive() && !removed.isEmpty()) {
        QAccessibleTextRemoveEvent gone(this, int(pos), removed);
        QAccessible::updateAccessibility(&gone);
    }
    model_.replaceFromUser(pos, removed.size(), inserted);
    reindex(pos, removed.size(), inserted.size());
    if (QAccessible::isActive() && !inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, int(pos), inserted);
        QAccessible::updateAccessibility(&added);
    }
}

void TextView::insertText(const QString &shown, bool typing)
{
    const QString text = dos_ ? fromDosGlyphs(shown) : shown;
    const qsizetype from = std::min(anchor_, caret_);
    replace(from, std::max(anchor_, caret_) - from, text, typing);
}

void TextView::removeSelectionOr(qsizetype from, qsizetype to)
{
    if (anchor_ != caret_) {
        from = std::min(anchor_, caret_);
        to = std::max(anchor_, caret_);
    }
    if (to > from)
        replace(from, to - from, QString(), false);
}

void TextView::undo()
{
    const std::optional<EditHistory::Edit> e = history_.undo();
    if (!e)
        return;
    applyEdit(e->pos, e->inserted, e->removed);
    anchor_ = e->anchorBefore;
    setCaret(e->caretBefore, Move::Extend);
}

void TextView::redo()
{
    const std::optional<EditHistory::Edit> e = history_.redo();
    if (!e)
        return;
    applyEdit(e->pos, e->removed, e->inserted);
    setCaret(e->pos + e->inserted.size(), Move::Keep);
}

bool TextView::handleMoveKey(QKeyEvent *e)
{
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CaretKey what;
    };
    using K = CaretKey;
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
        const qsizetype to = caretTarget(bd.what, extend);
        if (bd.what != K::Up && bd.what != K::Down && bd.what != K::PageUp && bd.what != K::PageDown)
            goalX_ = -1;
        setCaret(to, extend ? Move::Extend : Move::Keep);
        history_.breakRun();
        return true;
    }
    return false;
}

// Where a move key takes the caret (a page key also scrolls by a page).
qsizetype TextView::caretTarget(CaretKey what, bool extend)
{
    using K = CaretKey;
    switch (what) {
    case K::Left:
    case K::Right:
        if (!extend && anchor_ != caret_)
            return what == K::Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
        return stepCaret(caret_, what == K::Right, QTextLayout::SkipCharacters);
    case K::WordLeft: return stepCaret(caret_, false, QTextLayout::SkipWords);
    case K::WordRight: return stepCaret(caret_, true, QTextLayout::SkipWords);
    case K::Up: return verticalMove(caret_, -1);
    case K::Down: return verticalMove(caret_, 1);
    case K::Home: return rowEdge(caret_, false);
    case K::End: return rowEdge(caret_, true);
    case K::Top: return 0;
    case K::Bottom: return model_.length();
    case K::PageUp:
    case K::PageDown: {
        const int visible = std::max(1, viewport()->height() / rowHeight_);
        const int step = what == K::PageDown ? visible : -visible;
        const qsizetype to = verticalMove(caret_, step);
        scrollToRow(index_.rowsBefore(topBlock_) + topSub_ + step);
        return to;
    }
    }
    return caret_;
}

bool TextView::handleEditKey(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo) || (ctrl && e->key() == Qt::Key_Y)
               || (ctrl && (e->modifiers() & Qt::ShiftModifier) && e->key() == Qt::Key_Z)) {
        redo();
    } else if (e->matches(QKeySequence::Cut)) {
        if (anchor_ != caret_) {
            QGuiApplication::clipboard()->setText(selectedShownText());
            removeSelectionOr(0, 0);
        }
    } else if (e->matches(QKeySequence::Paste)) {
        QString text = QGuiApplication::clipboard()->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!text.isEmpty())
            insertText(text, false);
    } else if (e->matches(QKeySequence::Copy)) {
        // Ctrl+C is the menu's; another copy key (Ctrl+Insert) copies what
        // the box shows, as Cut does, so that a paste gives it back.
        if (anchor_ != caret_)
            QGuiApplication::clipboard()->setText(selectedShownText());
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        removeSelectionOr(stepCaret(caret_, false, QTextLayout::SkipWords), caret_);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        removeSelectionOr(caret_, stepCaret(caret_, true, QTextLayout::SkipWords));
    } else if (e->key() == Qt::Key_Backspace) {
        removeSelectionOr(stepCaret(caret_, false, QTextLayout::SkipCharacters), caret_);
    } else if (e->key() == Qt::Key_Delete && !(e->modifiers() & ~Qt::KeypadModifier)) {
        removeSelectionOr(caret_, stepCaret(caret_, true, QTextLayout::SkipCharacters));
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        insertText(QStringLiteral("\n"), false);
    } else if (e->key() == Qt::Key_Tab && !ctrl) {
        insertText(QStringLiteral("\t"), true);
    } else {
        const QString text = e->text();
        const bool printable = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
        if (!printable || (ctrl && !(e->modifiers() & Qt::AltModifier)))
            return false;
        insertText(text, true);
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
    const int b = index_.blockAt(caret_);
    if (e->replacementLength() > 0) {
        const qsizetype from = std::clamp<qsizetype>(caret_ + e->replacementStart(), 0, model_.length());
        anchor_ = from;
        caret_ = std::min(from + e->replacementLength(), model_.length());
    }
    if (!e->commitString().isEmpty() || e->replacementLength() > 0)
        insertText(e->commitString(), true);
    preedit_ = e->preeditString();
    preeditAttributes_.clear();
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        if (a.type == QInputMethodEvent::TextFormat || a.type == QInputMethodEvent::Cursor)
            preeditAttributes_.append(a);
    }
    invalidate(std::max(0, b - 1), std::min(blockCount() - 1, index_.blockAt(caret_) + 1));
    e->accept();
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
    const int b = index_.blockAt(caret_);
    preedit_.clear();
    preeditAttributes_.clear();
    invalidate(b, b);
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TextView *>(this);
    const int b = index_.blockAt(caret_);
    const qsizetype bs = index_.blockStart(b);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(self->pointOf(caret_) + viewport()->geometry().topLeft(), QSize(1, rowHeight_));
    case Qt::ImFont:
        return face_;
    case Qt::ImCursorPosition:
        return int(caret_ - bs);
    case Qt::ImAnchorPosition:
        return int(std::clamp<qsizetype>(anchor_ - bs, 0, index_.blockEnd(b) - bs));
    case Qt::ImSurroundingText:
        return shownBlock(b);
    case Qt::ImCurrentSelection:
        // No more than an input method can use: not a copy of all of a
        // large selection at every query.
        return anchor_ == caret_ ? QString() : selectedShownText(65536);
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
    history_.breakRun();
    goalX_ = -1;
    dragging_ = true;
    setCaret(positionAt(e->position().toPoint()),
             (e->modifiers() & Qt::ShiftModifier) ? Move::Extend : Move::Keep);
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
    setCaret(positionAt(dragPoint_), Move::Extend);
}

void TextView::mouseReleaseEvent(QMouseEvent *e)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        autoScroll_.stop();
        if (anchor_ != caret_ && clipboard->supportsSelection())
            clipboard->setText(selectedShownText(), QClipboard::Selection);
    } else if (e->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        QString text = clipboard->text(QClipboard::Selection);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!text.isEmpty()) {
            const qsizetype at = positionAt(e->position().toPoint());
            anchor_ = caret_ = at;
            insertText(text, false);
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
    selectWordAt(positionAt(e->position().toPoint()));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (anchor_ != caret_ && clipboard->supportsSelection())
        clipboard->setText(selectedShownText(), QClipboard::Selection);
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
    if (e->timerId() == gapTimer_.timerId()) {
        gapTimer_.stop();
        model_.prepareEditAt(caret_);
    } else if (e->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        viewport()->update();
    } else if (e->timerId() == autoScroll_.timerId()) {
        if (!dragging_) {
            autoScroll_.stop();
            return;
        }
        const int h = viewport()->height();
        const int top = index_.rowsBefore(topBlock_) + topSub_;
        if (dragPoint_.y() < 0)
            scrollToRow(top - 1 - (-dragPoint_.y()) / rowHeight_);
        else if (dragPoint_.y() >= h)
            scrollToRow(top + 1 + (dragPoint_.y() - h) / rowHeight_);
        QScrollBar *hb = horizontalScrollBar();
        if (dragPoint_.x() < 0)
            hb->setValue(hb->value() - hb->singleStep());
        else if (dragPoint_.x() >= viewport()->width())
            hb->setValue(hb->value() + hb->singleStep());
        setCaret(positionAt(dragPoint_), Move::Extend);
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

} // namespace glimmet::qt
