#include "platform/qt/TextLayoutCache.h"

#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

// The rich-text box's default tab stops: every 720 twips.
constexpr int kTabPixels = 48;

// Laid-out blocks kept; past this the cache starts afresh.
constexpr int kCacheLimit = 1500;

// Unwrapped lines are laid out this wide: no line breaks.
constexpr qreal kUnwrappedWidth = 1e7;

bool hasBoldStyle(const QFont &f)
{
    const QString family = QFontInfo(f).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.cbegin(), styles.cend(), [&](const QString &style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
}

} // namespace

TextLayoutCache::TextLayoutCache(const TextBox &text) : text_(text) {}

TextLayoutCache::~TextLayoutCache() = default;

// --- Font setup ---

void TextLayoutCache::setFont(const FontModel &font)
{
    font_ = textBoxFont(font);
    face_ = font_;
    // A face without a bold style (Unifont) would be drawn thin: it is
    // drawn twice, one pixel apart.
    embolden_ = font_.bold() && !hasBoldStyle(font_);
    if (embolden_)
        face_.setBold(false);
    const QFontMetricsF m(face_);
    advance_ = std::max<qreal>(1, m.horizontalAdvance(QLatin1Char('x')));
    rowHeight_ = std::max(1, int(std::ceil(m.height())));
    ascent_ = m.ascent();
    dos_ = qt::showsDosGlyphs(font);
    relayoutAll();
}

// A block's layout as it is set up before its lines are broken: its shown
// text in the face, the tab stops and the wrap mode, the preedit.
std::unique_ptr<QTextLayout> TextLayoutCache::newLayout(qsizetype b) const
{
    auto layout = std::make_unique<QTextLayout>(shownBlock(b), face_);
    QTextOption option;
    option.setTabStopDistance(kTabPixels);
    option.setWrapMode(wrapped() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    showPreedit(*layout, b);
    return layout;
}

// --- Wrap ---

void TextLayoutCache::setLineWidth(int width)
{
    lineWidth_ = std::max(0, width);
    relayoutAll();
}

// --- The text and its blocks ---

void TextLayoutCache::rebuild()
{
    rebuildFirst(text_.length());
}

void TextLayoutCache::rebuildFirst(qint64 units)
{
    index_.rebuildFirst(units); // the rows too
    cache_.clear();
    maxWidth_ = 0;
}

bool TextLayoutCache::extendTo(qint64 upTo)
{
    if (upTo <= index_.coveredLength())
        return index_.complete();
    const qsizetype last = blockCount() - 1;
    const bool complete = index_.extendTo(upTo);
    // The last block took what followed it (the blocks before it stand).
    forget(last, last);
    return complete;
}

TextBlockIndex::Change TextLayoutCache::reindex(qint64 pos, qint64 removed, qint64 added)
{
    const TextBlockIndex::Change c = index_.reindex(pos, removed, added);
    if (c.added == c.removed)
        forget(c.first, c.first + c.removed - 1);
    else
        cache_.clear(); // the blocks after the change have new numbers
    return c;
}

QString TextLayoutCache::shownBlock(qsizetype b) const
{
    return shown(text_.textMid(index_.blockStart(b), index_.blockEnd(b) - index_.blockStart(b)));
}

QString TextLayoutCache::shown(const QString &text) const
{
    return dos_ ? toDosGlyphs(text) : text;
}

QString TextLayoutCache::unshown(const QString &shown) const
{
    return dos_ ? fromDosGlyphs(shown) : shown;
}

// --- Laid-out blocks ---

QTextLayout *TextLayoutCache::layoutOf(qsizetype b)
{
    auto it = cache_.find(b);
    if (it != cache_.end())
        return it->second.get();
    std::unique_ptr<QTextLayout> layout = newLayout(b);
    const int lines = breakLines(*layout);
    noteLaidOut(b, lines, layout->maximumWidth());
    if (cache_.size() >= size_t(kCacheLimit))
        cache_.clear();
    return cache_.emplace(b, std::move(layout)).first->second.get();
}

void TextLayoutCache::forget(qsizetype from, qsizetype to)
{
    for (qsizetype b = from; b <= to; ++b)
        cache_.erase(b);
}

void TextLayoutCache::relayoutAll()
{
    index_.resetRows(wrapped());
    cache_.clear();
    maxWidth_ = 0;
}

// An input method's preedit, with its formats, when it stands in block b.
void TextLayoutCache::showPreedit(QTextLayout &layout, qsizetype b) const
{
    const qint64 bs = index_.blockStart(b);
    const qint64 at = preedit_.pos;
    if (preedit_.text.isEmpty() || at < bs || at > index_.blockEnd(b) || index_.blockAt(at) != b)
        return;
    layout.setPreeditArea(int(at - bs), preedit_.text);
    QList<QTextLayout::FormatRange> formats = preedit_.formats;
    for (QTextLayout::FormatRange &r : formats)
        r.start += int(at - bs);
    layout.setFormats(formats);
}

// Lays out the lines of `layout` at the line width, one row apart, each
// line's baseline where the face puts it: a line drawn partly from a
// fallback face (Hangul, Arabic, emoji) is taller, and would otherwise sit
// lower than its neighbours. Returns how many lines there are.
int TextLayoutCache::breakLines(QTextLayout &layout) const
{
    const qreal width = wrapped() ? lineWidth_ : kUnwrappedWidth;
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * rowHeight_ + ascent_ - line.ascent()));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Block b was laid out in `lines` lines, the widest `width` pixels wide:
// wrapped, its rows count them; unwrapped, the text's width takes it in.
void TextLayoutCache::noteLaidOut(qsizetype b, int lines, qreal width)
{
    if (wrapped())
        index_.setRows(b, std::max(1, lines));
    else
        maxWidth_ = std::max(maxWidth_, lineSpan(b) + width);
    if (laidOut_)
        laidOut_();
}

// How far right of its line's start the last piece of block b's line
// starts, at the average advance (0 for a line in one block).
qreal TextLayoutCache::lineSpan(qsizetype b) const
{
    const bool piece = index_.isContinuation(b) || (b + 1 < blockCount() && index_.isContinuation(b + 1));
    if (!piece)
        return 0;
    qsizetype last = b;
    while (last + 1 < blockCount() && index_.isContinuation(last + 1))
        ++last;
    return qreal(index_.blockEnd(last) - index_.blockStart(index_.lineHead(b))) * advance_;
}

// --- Geometry ---

qreal TextLayoutCache::pieceX(qsizetype b) const
{
    if (wrapped() || !index_.isContinuation(b))
        return 0;
    return qreal(index_.blockStart(b) - index_.blockStart(index_.lineHead(b))) * advance_;
}

qint64 TextLayoutCache::rowOf(qint64 pos)
{
    const qsizetype b = index_.blockAt(pos);
    if (!wrapped())
        return index_.rowsBefore(index_.lineHead(b));
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineForTextPosition(int(pos - index_.blockStart(b)));
    return index_.rowsBefore(b) + (line.isValid() ? line.lineNumber() : l->lineCount() - 1);
}

QPointF TextLayoutCache::pointOf(qint64 pos)
{
    const qsizetype b = index_.blockAt(pos);
    QTextLayout *l = layoutOf(b);
    const int local = int(pos - index_.blockStart(b));
    QTextLine line = l->lineForTextPosition(local);
    if (!line.isValid())
        line = l->lineAt(std::max(0, l->lineCount() - 1));
    const qreal x = pieceX(b) + (line.isValid() ? line.cursorToX(local) : 0);
    return QPointF(x, qreal(rowOf(pos)) * rowHeight_);
}

qint64 TextLayoutCache::positionAt(qreal x, qint64 row)
{
    if (row < 0)
        return 0;
    if (row >= rowCount())
        return coveredLength();
    qsizetype b = index_.blockAtRow(row);
    if (!wrapped()) {
        // The piece of the line under x.
        const qint64 head = index_.blockStart(b);
        while (b + 1 < blockCount() && index_.isContinuation(b + 1)
               && qreal(index_.blockStart(b + 1) - head) * advance_ <= x)
            ++b;
        const QTextLine line = layoutOf(b)->lineAt(0);
        return index_.blockStart(b) + line.xToCursor(x - pieceX(b));
    }
    const qint64 sub = row - index_.rowsBefore(b);
    QTextLayout *l = layoutOf(b);
    const QTextLine line = l->lineAt(int(std::clamp<qint64>(sub, 0, l->lineCount() - 1)));
    return index_.blockStart(b) + line.xToCursor(x);
}

} // namespace glimmet::qt
