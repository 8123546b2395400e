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

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Where a long line's piece that starts at `from` ends: after a blank in
// the last stretch before from + kPiece when there is one, else at a
// character boundary there, never inside a surrogate pair or before a
// combining mark.
qsizetype pieceEnd(QStringView s, qsizetype from, qsizetype lineEnd)
{
    qsizetype cut = std::min(from + TextView::kPiece, lineEnd);
    if (cut >= lineEnd)
        return lineEnd;
    for (qsizetype i = cut; i > cut - 512 && i > from + 1; --i) {
        if (s[i - 1] == QLatin1Char(' '))
            return i;
    }
    while (cut > from + 1 && (s[cut].isLowSurrogate() || s[cut].isMark()))
        --cut;
    return cut;
}

// The position of the first line feed in s at or after from, or -1: eight
// code units at a time where the processor has SSE2 (every x86-64 has).
qsizetype findLineFeed(QStringView s, qsizetype from)
{
    const char16_t *d = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(10);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, lf));
        if (mask)
            return i + qCountTrailingZeroBits(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (d[i] == u'\n')
            return i;
    }
    return -1;
}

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
    undo_.clear();
    redo_.clear();
    typingOpen_ = false;
    preedit_.clear();
    starts_.clear();
    hasPieces_ = false;
    starts_.reserve(size_t(model_.length() / 48 + 1));
    // A text just set has no edit gap: the whole string costs nothing.
    splitInto(model_.text(), 0, true, starts_);
    anchor_ = caret_ = 0;
    topBlock_ = topSub_ = 0;
    relayoutAll();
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

// Pushes the start of every block of `s` (whose first unit is at `base`):
// its first, one after every line feed (after the last one only when
// `toEnd`, the text's end, where a line feed starts an empty last line),
// and the pieces of its long lines.
void TextView::splitInto(QStringView s, qsizetype base, bool toEnd, std::vector<int> &out) const
{
    const qsizetype n = s.size();
    out.push_back(int(base));
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = findLineFeed(s, from);
        const qsizetype lineEnd = lf < 0 ? n : lf;
        while (lineEnd - from > kLongLine) {
            from = pieceEnd(s, from, lineEnd);
            out.push_back(int(base + from));
            hasPieces_ = true;
        }
        if (lf < 0)
            return;
        from = lf + 1;
        if (from < n || toEnd)
            out.push_back(int(base + from));
        if (from >= n)
            return;
    }
}

qsizetype TextView::blockLimit(int b) const
{
    return b + 1 < blockCount() ? blockStart(b + 1) : model_.length();
}

qsizetype TextView::blockEnd(int b) const
{
    const qsizetype limit = blockLimit(b);
    return (limit > blockStart(b) && model_.charAt(limit - 1) == QLatin1Char('\n')) ? limit - 1 : limit;
}

bool TextView::isContinuation(int b) const
{
    return b > 0 && model_.charAt(blockStart(b) - 1) != QLatin1Char('\n');
}

int TextView::lineHead(int b) const
{
    while (isContinuation(b))
        --b;
    return b;
}

int TextView::blockAt(qsizetype pos) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return std::max(0, int(it - starts_.begin()) - 1);
}

// Rows before a block is laid out: one, or none for a piece that stands
// beside the one before it on an unwrapped line.
int TextView::baseRows(int b) const
{
    return (!wrap_ && isContinuation(b)) ? 0 : 1;
}

void TextView::resetRows()
{
    const int n = blockCount();
    rows_.assign(size_t(n), 1);
    // Every block one row: node i of the tree sums the (i & -i) blocks it covers.
    tree_.resize(size_t(n) + 1);
    tree_[0] = 0;
    for (int i = 1; i <= n; ++i)
        tree_[size_t(i)] = i & -i;
    if (!wrap_ && hasPieces_) {
        for (int b = 1; b < n; ++b) {
            if (isContinuation(b))
                setRows(b, 0);
        }
    }
}

void TextView::setRows(int b, int rows)
{
    const int delta = rows - rows_[size_t(b)];
    if (delta == 0)
        return;
    rows_[size_t(b)] = rows;
    const int n = blockCount();
    for (int i = b + 1; i <= n; i += i & -i)
        tree_[size_t(i)] += delta;
}

int TextView::rowsBefore(int b) const
{
    int sum = 0;
    for (int i = b; i > 0; i -= i & -i)
        sum += tree_[size_t(i)];
    return sum;
}

// The block that holds row `row` (the last block past the end).
int TextView::blockAtRow(int row) const
{
    const int n = blockCount();
    int pos = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && tree_[size_t(pos + step)] <= row) {
            pos += step;
            row -= tree_[size_t(pos)];
        }
    }
    return std::min(pos, n - 1);
}

// Mends the index after the model's text changed at `pos`: `removed` code
// units became `added`. Only the blocks the edit touched are split anew;
// the starts after them move by the difference.
void TextView::reindex(qsizetype pos, qsizetype removed, qsizetype added)
{
    const int b0 = blockAt(pos);
    const int b1 = blockAt(pos + removed);
    const int n = blockCount();
    const qsizetype delta = added - removed;
    const qsizetype oldLimit = b1 + 1 < n ? blockStart(b1 + 1) : model_.length() - delta;
    const qsizetype from = blockStart(b0);
    const QString seg = model_.textMid(from, oldLimit + delta - from);
    std::vector<int> fresh;
    splitInto(seg, from, b1 + 1 >= n, fresh);
    for (size_t i = size_t(b1) + 1; i < starts_.size(); ++i)
        starts_[i] += int(delta);
    const int removedBlocks = b1 - b0 + 1;
    const int addedBlocks = int(fresh.size());
    if (addedBlocks == removedBlocks) {
        std::copy(fresh.begin(), fresh.end(), starts_.begin() + b0);
        for (int b = b0; b <= b1; ++b) {
            cache_.erase(b);
            setRows(b, baseRows(b));
        }
        return;
    }
    starts_.erase(starts_.begin() + b0, starts_.begin() + b1 + 1);
    starts_.insert(starts_.begin() + b0, fresh.begin(), fresh.end());
    // Blocks moved: their rows keep, the new ones start from their base.
    rows_.erase(rows_.begin() + b0, rows_.begin() + b1 + 1);
    rows_.insert(rows_.begin() + b0, size_t(addedBlocks), 1);
    for (int i = 0; i < addedBlocks; ++i)
        rows_[size_t(b0 + i)] = baseRows(b0 + i);
    const int m = blockCount();
    tree_.assign(size_t(m) + 1, 0);
    for (int i = 1; i <= m; ++i) {
        tree_[size_t(i)] += rows_[size_t(i - 1)];
        const int j = i + (i & -i);
        if (j <= m)
            tree_[size_t(j)] += tree_[size_t(i)];
    }
    cache_.clear();
    if (topBlock_ > b1)
        topBlock_ += addedBlocks - removedBlocks;
    else if (topBlock_ >= b0)
        topBlock_ = b0, topSub_ = 0;
    topBlock_ = std::clamp(topBlock_, 0, m - 1);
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
    laidWidth_ = wrapWidth();
    cache_.clear();
    maxWidth_ = 0;
    resetRows();
    topBlock_ = std::clamp(lineHead(std::min(topBlock_, blockCount() - 1)), 0, blockCount() - 1);
    topSub_ = 0;
    updateScrollBars();
    viewport()->update();
}

QString TextView::shownBlock(int b) const
{
    const QString s = model_.textMid(blockStart(b), blockEnd(b) - blockStart(b));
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
    const qsizetype bs = blockStart(b);
    if (!preedit_.isEmpty() && caret_ >= bs && caret_ <= blockEnd(b) && blockAt(caret_) == b) {
        layout->setPreeditArea(int(caret_ - bs), preedit_);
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
        layout->setFormats(formats);
    }
    const qreal width = wrap_ ? std::max(1, wrapWidth() - 2 * kPad) : 1e7;
    layout->beginLayout();
    int lines = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * rowHeight_));
        ++lines;
    }
    layout->endLayout();
    Laid laid;
    laid.width = layout->maximumWidth();
    if (wrap_) {
        setRows(b, std::max(1, lines));
    } else {
        // A long line counts as wide as its pieces stand, at the average advance.
        const bool piece = isContinuation(b) || (b + 1 < blockCount() && isContinuation(b + 1));
        qreal w = laid.width;
        if (piece) {
            int last = b;
            while (last + 1 < blockCount() && isContinuation(last + 1))
                ++last;
            w = (blockEnd(last) - blockStart(lineHead(b))) * advance_ + laid.width;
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
    if (cache_.size() >= size_t(kCacheLimit))
        cache_.clear();
    laid.layout = std::move(layout);
    return cache_.emplace(b, std::move(laid)).first->second.layout.get();
}

// How far right a piece of an unwrapped long line stands from its line's start.
qreal TextView::pieceX(int b) const
{
    if (wrap_ || !isContinuation(b))
        return 0;
    return (blockStart(b) - blockStart(lineHead(b))) * advance_;
}

int TextView::rowOfPosition(qsizetype pos)
{
    const int b = blockAt(pos);
    if (!wrap_)
        return rowsBefore(lineHead(b));
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - blockStart(b)));
    return rowsBefore(b) + (line.isValid() ? line.lineNumber() : l->lineCount() - 1);
}

QPoint TextView::pointOf(qsizetype pos)
{
    const int b = blockAt(pos);
    QTextLayout *l = layoutOf(b);
    const int local = int(pos - blockStart(b));
    QTextLine line = l->lineForTextPosition(local);
    if (!line.isValid())
        line = l->lineAt(std::max(0, l->lineCount() - 1));
    const qreal x = pieceX(b) + (line.isValid() ? line.cursorToX(local) : 0);
    const int top = rowsBefore(topBlock_) + topSub_;
    return QPoint(kPad - horizontalScrollBar()->value() + int(std::lround(x)),
                  (rowOfPosition(pos) - top) * rowHeight_);
}

// The text position nearest to content point (x, row): x in pixels from
// the text's left edge, row counted from the text's top.
qsizetype TextView::positionAt(QPoint p)
{
    const int top = rowsBefore(topBlock_) + topSub_;
    const int rowOffset = p.y() >= 0 ? p.y() / rowHeight_ : -1 - (-p.y() - 1) / rowHeight_;
    const int row = top + rowOffset;
    const qreal x = p.x() - kPad + horizontalScrollBar()->value();
    if (row < 0)
        return 0;
    if (row >= rowCount())
        return model_.length();
    int b = blockAtRow(row);
    if (!wrap_) {
        // The piece of the line under x.
        const qsizetype head = blockStart(b);
        while (b + 1 < blockCount() && isContinuation(b + 1) && (blockStart(b + 1) - head) * advance_ <= x)
            ++b;
        const QTextLine line = layoutOf(b)->lineAt(0);
        return blockStart(b) + line.xToCursor(x - pieceX(b));
    }
    const int sub = row - rowsBefore(b);
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineAt(std::clamp(sub, 0, l->lineCount() - 1));
    return blockStart(b) + line.xToCursor(x);
}

void TextView::updateScrollBars()
{
    ++syncing_;
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, rowCount() - visible));
    v->setPageStep(visible);
    const int top = rowsBefore(topBlock_) + topSub_;
    v->setValue(top);
    if (v->value() != top) {
        topBlock_ = blockAtRow(v->value());
        topSub_ = v->value() - rowsBefore(topBlock_);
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
        topBlock_ = blockAtRow(v);
        topSub_ = v - rowsBefore(topBlock_);
    }
    viewport()->update();
}

void TextView::scrollToRow(int row)
{
    const int max = std::max(0, rowCount() - 1);
    row = std::clamp(row, 0, max);
    topBlock_ = blockAtRow(row);
    topSub_ = row - rowsBefore(topBlock_);
    updateScrollBars();
    viewport()->update();
}

void TextView::ensureCaretVisible()
{
    if (!isVisible() && viewport()->height() <= 0)
        return;
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    int row = rowOfPosition(caret_);
    const int top = rowsBefore(topBlock_) + topSub_;
    if (row < top) {
        scrollToRow(row);
    } else if (row >= top + visible) {
        if (wrap_) {
            // The rows just above the caret are laid out first, so that
            // the caret's row is the last one shown.
            int b = blockAt(caret_);
            for (int seen = 0; b >= 0 && seen < visible; --b)
                seen += (layoutOf(b), rows_[size_t(b)]);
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
    qsizetype head = blockStart(topBlock_);
    for (int b = topBlock_; b < blockCount(); ++b) {
        const bool cont = !wrap_ && isContinuation(b);
        if (!cont && y >= height)
            break;
        const qsizetype bs = blockStart(b);
        qreal x = kPad - horizontalScrollBar()->value();
        if (!cont) {
            lineY = y;
            head = bs;
        } else {
            x += (bs - head) * advance_;
            if (x > width || x + (blockEnd(b) - bs) * advance_ < -advance_ * 8)
                continue;
        }
        drawBlock(p, b, QPointF(x, wrap_ ? y : lineY));
        if (!cont)
            y += rows_[size_t(b)] * rowHeight_;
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
    const qsizetype bs = blockStart(b);
    const qsizetype be = blockEnd(b);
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
        if (!preedit_.isEmpty() && blockAt(caret_) == b && r.start >= caretLocal)
            r.start += int(preedit_.size());
        selection.append(r);
    }
    l->draw(&p, at, selection);
    if (embolden_) {
        for (QTextLayout::FormatRange &r : selection)
            r.format.clearBackground();
        l->draw(&p, at + QPointF(1, 0), selection);
    }
    if (hasFocus() && caretOn_ && blockAt(caret_) == b) {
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
    typingOpen_ = false;
    ensureCaretVisible();
    viewport()->update();
}

qsizetype TextView::stepCaret(qsizetype pos, bool forward, QTextLayout::CursorMode mode)
{
    int b = blockAt(pos);
    const qsizetype bs = blockStart(b);
    const int local = int(pos - bs);
    if (forward) {
        if (pos < blockEnd(b))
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
    return blockStart(b) + layoutOf(b)->previousCursorPosition(int(pos - blockStart(b)), mode);
}

// The start or end of the row that holds pos.
qsizetype TextView::rowEdge(qsizetype pos, bool end)
{
    int b = blockAt(pos);
    if (!wrap_) {
        if (!end)
            return blockStart(lineHead(b));
        while (b + 1 < blockCount() && isContinuation(b + 1))
            ++b;
        return blockEnd(b);
    }
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - blockStart(b)));
    if (!line.isValid())
        return pos;
    if (!end)
        return blockStart(b) + line.textStart();
    qsizetype e = blockStart(b) + line.textStart() + line.textLength();
    // A wrapped row ends before its breaking blank, so the caret stays on it.
    if (line.lineNumber() < l->lineCount() - 1 && e > blockStart(b) + line.textStart())
        --e;
    return std::min(e, blockEnd(b));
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
    const int top = rowsBefore(topBlock_) + topSub_;
    const QPoint p(int(goalX_) - horizontalScrollBar()->value(), (target - top) * rowHeight_);
    return positionAt(p);
}

void TextView::selectWordAt(qsizetype pos)
{
    const int b = blockAt(pos);
    const QString text = shownBlock(b);
    const int local = int(pos - blockStart(b));
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    f.setPosition(local);
    qsizetype from = (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? local : f.toPreviousBoundary();
    f.setPosition(local);
    qsizetype to = f.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = text.size();
    anchor_ = blockStart(b) + from;
    setCaret(blockStart(b) + to, Move::Extend);
}

QString TextView::selectedShownText() const
{
    const QString s = model_.selText();
    return dos_ ? toDosGlyphs(s) : s;
}

// --- Editing ---

void TextView::replace(qsizetype pos, qsizetype removed, const QString &inserted, bool typing)
{
    Edit e{pos, model_.textMid(pos, removed), inserted, anchor_, caret_};
    applyEdit(pos, e.removed, inserted);
    if (typing && typingOpen_ && !undo_.empty() && e.removed.isEmpty()
        && undo_.back().pos + undo_.back().inserted.size() == pos) {
        undo_.back().inserted += inserted;
    } else {
        undo_.push_back(std::move(e));
    }
    typingOpen_ = typing;
    redo_.clear();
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
    if (undo_.empty())
        return;
    Edit e = std::move(undo_.back());
    undo_.pop_back();
    applyEdit(e.pos, e.inserted, e.removed);
    anchor_ = e.anchorBefore;
    setCaret(e.caretBefore, Move::Extend);
    redo_.push_back(std::move(e));
    typingOpen_ = false;
}

void TextView::redo()
{
    if (redo_.empty())
        return;
    Edit e = std::move(redo_.back());
    redo_.pop_back();
    applyEdit(e.pos, e.removed, e.inserted);
    setCaret(e.pos + e.inserted.size(), Move::Keep);
    undo_.push_back(std::move(e));
    typingOpen_ = false;
}

bool TextView::handleMoveKey(QKeyEvent *e)
{
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        int what;
    };
    enum { Left, Right, WordLeft, WordRight, Up, Down, Home, End, Top, Bottom, PageUp, PageDown };
    static const Binding bindings[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, WordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, WordRight},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, End},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Top},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Bottom},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
    };
    for (const Binding &bd : bindings) {
        const bool extend = e->matches(bd.select);
        if (!extend && !e->matches(bd.move))
            continue;
        const int visible = std::max(1, viewport()->height() / rowHeight_);
        qsizetype to = caret_;
        switch (bd.what) {
        case Left:
        case Right:
            if (!extend && anchor_ != caret_)
                to = bd.what == Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
            else
                to = stepCaret(caret_, bd.what == Right, QTextLayout::SkipCharacters);
            break;
        case WordLeft: to = stepCaret(caret_, false, QTextLayout::SkipWords); break;
        case WordRight: to = stepCaret(caret_, true, QTextLayout::SkipWords); break;
        case Up: to = verticalMove(caret_, -1); break;
        case Down: to = verticalMove(caret_, 1); break;
        case Home: to = rowEdge(caret_, false); break;
        case End: to = rowEdge(caret_, true); break;
        case Top: to = 0; break;
        case Bottom: to = model_.length(); break;
        case PageUp:
        case PageDown: {
            const int step = bd.what == PageDown ? visible : -visible;
            to = verticalMove(caret_, step);
            scrollToRow(rowsBefore(topBlock_) + topSub_ + step);
            break;
        }
        }
        if (bd.what != Up && bd.what != Down && bd.what != PageUp && bd.what != PageDown)
            goalX_ = -1;
        setCaret(to, extend ? Move::Extend : Move::Keep);
        typingOpen_ = false;
        return true;
    }
    return false;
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
            QGuiApplication::clipboard()->setText(model_.selText());
            removeSelectionOr(0, 0);
        }
    } else if (e->matches(QKeySequence::Paste)) {
        QString text = QGuiApplication::clipboard()->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!text.isEmpty())
            insertText(text, false);
    } else if (e->matches(QKeySequence::Copy)) {
        // Ctrl+C is the menu's; another copy key (Ctrl+Insert) copies alike.
        if (anchor_ != caret_)
            QGuiApplication::clipboard()->setText(model_.selText());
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
    const int b = blockAt(caret_);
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
    invalidate(std::max(0, b - 1), std::min(blockCount() - 1, blockAt(caret_) + 1));
    e->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TextView *>(this);
    const int b = blockAt(caret_);
    const qsizetype bs = blockStart(b);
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
        return int(std::clamp<qsizetype>(anchor_ - bs, 0, blockEnd(b) - bs));
    case Qt::ImSurroundingText:
        return shownBlock(b);
    case Qt::ImCurrentSelection:
        return anchor_ == caret_ ? QString() : selectedShownText().left(65536);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Mouse, focus and timers ---

void TextView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    typingOpen_ = false;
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
            clipboard->setText(model_.selText(), QClipboard::Selection);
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
        clipboard->setText(model_.selText(), QClipboard::Selection);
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
        const int top = rowsBefore(topBlock_) + topSub_;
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
