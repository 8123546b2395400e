#include "platform/qt/StyledPageLayout.h"

#include <QFontMetricsF>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

using guide::StyledPen;

// Laid-out paragraphs kept; past this the cache starts afresh.
constexpr size_t kCacheLimit = 2000;

constexpr char16_t kLineSeparator = 0x2028;

// Tab stops placed at most in one paragraph.
constexpr size_t kMostTabStops = 4096;

// Indents, tab stops and the tab size count at most this many cells: a
// page is not laid out millions of pixels wide for a number out of reason.
constexpr int kMostCells = 1000;

int cellsOf(int cells)
{
    return std::clamp(cells, 0, kMostCells);
}

int tabSizeOf(const guide::StyledPage &page)
{
    return std::clamp(page.tabSize, 1, kMostCells);
}

// Where a paragraph's first line and its other lines start, in cells.
int firstCellsOf(const guide::StyledParagraph &par)
{
    return cellsOf(int(std::clamp<long long>((long long)par.indent + par.firstIndent, 0, kMostCells)));
}

// A paragraph's text runs from one line break to the next: the cells each
// piece takes, tabs going to the next multiple of `tab` cells.
template <typename Each>
void forEachPiece(const QString &text, int firstCells, int tab, Each each)
{
    int cells = firstCells;
    for (QChar c : text) {
        if (c.unicode() == kLineSeparator) {
            each(cells);
            cells = 0;
        } else if (c.unicode() == 9) {
            cells = (cells / tab + 1) * tab;
        } else if (!c.isLowSurrogate()) {
            ++cells;
        }
    }
    each(cells);
}

} // namespace

QColor penColour(int number)
{
    static const QRgb pens[8] = {0xAAAAAA, 0x000000, 0xFFFFFF, 0x6688BB,
                                 0x999999, 0xBBBBBB, 0xBBAA99, 0xFFBBAA};
    return QColor::fromRgb(pens[((number % 8) + 8) % 8]);
}

QColor penColour(const StyledPen &pen)
{
    switch (pen.name) {
    case StyledPen::Name::Text:
    case StyledPen::Name::Shadow:
    case StyledPen::Name::FillText: return penColour(1);
    case StyledPen::Name::Shine:
    case StyledPen::Name::Highlight: return penColour(2);
    case StyledPen::Name::Fill: return penColour(3);
    case StyledPen::Name::Background: return penColour(0);
    case StyledPen::Name::Number: return penColour(pen.number);
    }
    return penColour(1);
}

StyledPageLayout::StyledPageLayout()
{
    measure();
}

StyledPageLayout::~StyledPageLayout() = default;

void StyledPageLayout::setPage(std::shared_ptr<const guide::StyledPage> page)
{
    page_ = std::move(page);
    build();
}

void StyledPageLayout::setFace(const QFont &face)
{
    face_ = face;
    measure();
    build();
}

void StyledPageLayout::setWidth(int width)
{
    width = std::max(1, width);
    if (width == width_)
        return;
    width_ = width;
    cache_.clear();
    maxWidth_ = 0;
    for (int p = 0; p < paragraphCount(); ++p) {
        rows_[size_t(p)] = estimateRows(p);
        maxWidth_ = std::max(maxWidth_, estimateWidth(p));
    }
    prefixStale_ = true;
}

void StyledPageLayout::measure()
{
    const QFontMetricsF m(face_);
    advance_ = std::max<qreal>(1, m.horizontalAdvance(QLatin1Char('x')));
    // The plain page's 16-pixel line, or more for a taller face; the
    // buttons' edges take a pixel above and below the letters.
    rowHeight_ = std::max(16, int(std::ceil(m.height())) + 2);
}

// The paragraphs' texts, their places in the shown text and the links' spans.
void StyledPageLayout::build()
{
    cache_.clear();
    texts_.clear();
    starts_.clear();
    rows_.clear();
    links_.clear();
    hasLink_.clear();
    ordered_.clear();
    firstOrdered_.assign(1, 0);
    tints_.clear();
    firstTint_.clear();
    length_ = 0;
    maxWidth_ = 0;
    prefixStale_ = true;
    shown_.clear();
    if (!page_)
        return;
    shown_ = page_->shownText();
    links_.resize(page_->links.size());
    hasLink_.assign(page_->links.size(), false);
    texts_.reserve(page_->paragraphs.size());
    int pos = 0;
    for (const guide::StyledParagraph &par : page_->paragraphs) {
        const int p = int(texts_.size());
        if (p > 0)
            ++pos; // the 10 between two paragraphs
        starts_.push_back(pos);
        QString text;
        firstTint_.push_back(int(tints_.size()));
        for (const guide::StyledRun &run : par.runs) {
            const QColor bg = penColour(run.bg);
            if (bg != penColour(0)) {
                if (!tints_.empty() && tints_.back().colour == bg && int(tints_.size()) > firstTint_.back()
                    && tints_.back().start + tints_.back().length == text.size())
                    tints_.back().length += int(run.text.size());
                else
                    tints_.push_back(Tint{int(text.size()), int(run.text.size()), bg});
            }
            if (run.link >= 0 && size_t(run.link) < links_.size()) {
                LinkSpan &span = links_[size_t(run.link)];
                if (!hasLink_[size_t(run.link)]) {
                    hasLink_[size_t(run.link)] = true;
                    span = LinkSpan{p, int(text.size()), 0};
                }
                if (span.paragraph == p)
                    span.length = int(text.size() + run.text.size()) - span.start;
            }
            text += run.text;
        }
        text.replace(QChar(10), QChar(kLineSeparator));
        pos += int(text.size());
        texts_.push_back(std::move(text));
    }
    length_ = pos;
    firstTint_.push_back(int(tints_.size()));
    orderLinks();
    rows_.resize(texts_.size());
    for (int p = 0; p < paragraphCount(); ++p) {
        rows_[size_t(p)] = estimateRows(p);
        maxWidth_ = std::max(maxWidth_, estimateWidth(p));
    }
}

int StyledPageLayout::paragraphAt(int pos) const
{
    if (starts_.empty())
        return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return std::max(0, int(it - starts_.begin()) - 1);
}

// --- Rows ---

int StyledPageLayout::estimateRows(int p) const
{
    const guide::StyledParagraph &par = page_->paragraphs[size_t(p)];
    const int tab = tabSizeOf(*page_);
    int rows = 0;
    if (!par.wrap) {
        forEachPiece(texts_[size_t(p)], 0, tab, [&](int) { ++rows; });
        return rows;
    }
    const int room = std::max(1, int((width_ - cellsOf(par.indent) * advance_) / advance_));
    forEachPiece(texts_[size_t(p)], std::max(0, firstCellsOf(par) - cellsOf(par.indent)), tab,
                 [&](int cells) { rows += std::max(1, (cells + room - 1) / room); });
    return rows;
}

qreal StyledPageLayout::estimateWidth(int p) const
{
    const guide::StyledParagraph &par = page_->paragraphs[size_t(p)];
    if (par.wrap)
        return 0;
    int widest = 0;
    forEachPiece(texts_[size_t(p)], std::max(0, firstCellsOf(par) - cellsOf(par.indent)), tabSizeOf(*page_),
                 [&](int cells) { widest = std::max(widest, cells); });
    return (cellsOf(par.indent) + widest) * advance_;
}

int StyledPageLayout::rowsBefore(int p) const
{
    if (prefixStale_) {
        rowPrefix_.resize(rows_.size() + 1);
        rowPrefix_[0] = 0;
        for (size_t i = 0; i < rows_.size(); ++i)
            rowPrefix_[i + 1] = rowPrefix_[i] + rows_[i];
        prefixStale_ = false;
    }
    return rowPrefix_[size_t(std::clamp(p, 0, paragraphCount()))];
}

int StyledPageLayout::paragraphAtRow(int row) const
{
    if (paragraphCount() == 0)
        return 0;
    rowsBefore(0); // the prefix is fresh
    const auto it = std::upper_bound(rowPrefix_.begin(), rowPrefix_.end() - 1, row);
    return std::clamp(int(it - rowPrefix_.begin()) - 1, 0, paragraphCount() - 1);
}

void StyledPageLayout::noteRows(int p, int rows)
{
    rows = std::max(1, rows);
    if (rows_[size_t(p)] != rows) {
        rows_[size_t(p)] = rows;
        prefixStale_ = true;
    }
}

// --- Layout ---

// Tab stops in cells from the text area's left edge: the `settabs` stops,
// then every tabSize cells; as far as the paragraph's tabs can reach.
std::vector<int> StyledPageLayout::tabStops(int p, int firstCells) const
{
    const guide::StyledParagraph &par = page_->paragraphs[size_t(p)];
    const QString &text = texts_[size_t(p)];
    const int tabs = int(text.count(QChar(9)));
    if (tabs == 0)
        return {};
    const int every = tabSizeOf(*page_);
    std::vector<int> stops;
    for (const QString &t : par.tabs) {
        bool ok = false;
        const int cells = t.toInt(&ok);
        if (ok && cells > 0)
            stops.push_back(std::min(cells, kMostCells));
    }
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    int widest = every;
    for (size_t i = 1; i < stops.size(); ++i)
        widest = std::max(widest, stops[i] - stops[i - 1]);
    const long long reach = (long long)firstCells + text.size() + (long long)tabs * widest;
    int next = stops.empty() ? every : (stops.back() / every + 1) * every;
    while (next <= reach && stops.size() < kMostTabStops) {
        stops.push_back(next);
        next += every;
    }
    return stops;
}

// Qt counts tab stops from the start of each line; the stops are placed
// for the first line, which starts `firstCells` in.
QTextOption StyledPageLayout::optionFor(int p, int firstCells) const
{
    const guide::StyledParagraph &par = page_->paragraphs[size_t(p)];
    QTextOption option;
    switch (par.align) {
    case guide::StyledAlign::Left: option.setAlignment(Qt::AlignLeft); break;
    case guide::StyledAlign::Center: option.setAlignment(Qt::AlignHCenter); break;
    case guide::StyledAlign::Right: option.setAlignment(Qt::AlignRight); break;
    }
    option.setWrapMode(par.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(tabSizeOf(*page_) * advance_);
    QList<QTextOption::Tab> tabs;
    for (int cells : tabStops(p, firstCells)) {
        if (cells > firstCells)
            tabs.append(QTextOption::Tab((cells - firstCells) * advance_, QTextOption::LeftTab));
    }
    option.setTabs(tabs);
    return option;
}

QList<QTextLayout::FormatRange> StyledPageLayout::formatsFor(const guide::StyledParagraph &par) const
{
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(par.runs.size()));
    int at = 0;
    for (const guide::StyledRun &run : par.runs) {
        QTextLayout::FormatRange r;
        r.start = at;
        r.length = int(run.text.size());
        at += r.length;
        r.format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        r.format.setFontItalic(run.italic);
        r.format.setFontUnderline(run.underline);
        r.format.setForeground(penColour(run.fg));
        // Runs that differ only in their link (links between blanks) are
        // drawn alike: one range, so that a paragraph of many links is laid
        // out as fast as plain text.
        if (!formats.isEmpty() && formats.back().format == r.format)
            formats.back().length += r.length;
        else
            formats.append(r);
    }
    return formats;
}

QTextLayout *StyledPageLayout::layout(int p)
{
    auto it = cache_.find(p);
    if (it != cache_.end())
        return it->second.get();
    const guide::StyledParagraph &par = page_->paragraphs[size_t(p)];
    auto layout = std::make_unique<QTextLayout>(texts_[size_t(p)], face_);
    const int firstCells = firstCellsOf(par);
    layout->setTextOption(optionFor(p, firstCells));
    layout->setFormats(formatsFor(par));
    layout->setCacheEnabled(true);
    const qreal indent = cellsOf(par.indent) * advance_;
    const qreal first = firstCells * advance_;
    const QFontMetricsF m(face_);
    const qreal lift = std::floor((rowHeight_ - m.height()) / 2);
    layout->beginLayout();
    int lines = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const qreal x = lines == 0 ? first : indent;
        line.setLineWidth(std::max<qreal>(advance_, width_ - x));
        // An unwrapped line wider than the page is aligned in its own
        // width: it starts at its indent and scrolls sideways.
        if (!par.wrap && line.naturalTextWidth() > line.width())
            line.setLineWidth(line.naturalTextWidth());
        line.setPosition(QPointF(x, lines * rowHeight_ + lift));
        maxWidth_ = std::max(maxWidth_, x + line.naturalTextWidth());
        ++lines;
    }
    layout->endLayout();
    noteRows(p, lines);
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    return cache_.emplace(p, std::move(layout)).first->second.get();
}

// --- Links and positions ---

std::optional<StyledPageLayout::LinkSpan> StyledPageLayout::linkSpan(int link) const
{
    if (link < 0 || size_t(link) >= links_.size() || !hasLink_[size_t(link)])
        return std::nullopt;
    return links_[size_t(link)];
}

void StyledPageLayout::orderLinks()
{
    ordered_.clear();
    for (size_t k = 0; k < links_.size(); ++k)
        if (hasLink_[k] && links_[k].length > 0)
            ordered_.push_back(int(k));
    std::stable_sort(ordered_.begin(), ordered_.end(), [&](int a, int b) {
        const LinkSpan &x = links_[size_t(a)];
        const LinkSpan &y = links_[size_t(b)];
        return x.paragraph != y.paragraph ? x.paragraph < y.paragraph : x.start < y.start;
    });
    firstOrdered_.assign(size_t(paragraphCount()) + 1, 0);
    size_t i = 0;
    for (int p = 0; p <= paragraphCount(); ++p) {
        while (i < ordered_.size() && links_[size_t(ordered_[i])].paragraph < p)
            ++i;
        firstOrdered_[size_t(p)] = int(i);
    }
}

std::pair<size_t, size_t> StyledPageLayout::linksBetween(int p, int from, int to) const
{
    if (p < 0 || p >= paragraphCount())
        return {0, 0};
    const auto begin = ordered_.begin() + firstOrdered_[size_t(p)];
    const auto end = ordered_.begin() + firstOrdered_[size_t(p) + 1];
    // Spans of one paragraph follow each other: the first that may reach
    // `from` is the last one starting at or before it.
    auto first = std::upper_bound(begin, end, from, [&](int pos, int k) { return pos < links_[size_t(k)].start; });
    if (first != begin)
        --first;
    while (first != end && links_[size_t(*first)].start + links_[size_t(*first)].length <= from)
        ++first;
    auto last = first;
    while (last != end && links_[size_t(*last)].start < to)
        ++last;
    return {size_t(first - ordered_.begin()), size_t(last - ordered_.begin())};
}

int StyledPageLayout::linkAtPosition(int p, int local) const
{
    const auto [first, last] = linksBetween(p, local, local + 1);
    return first < last ? ordered_[first] : -1;
}

// The part of units [start, start + length) of paragraph p on one line, a
// whole row high; null when none of it is there.
QRectF StyledPageLayout::lineRect(int p, const QTextLine &line, int start, int length) const
{
    const int from = std::max(start, line.textStart());
    const int to = std::min(start + length, line.textStart() + line.textLength());
    if (from >= to)
        return QRectF();
    const qreal x1 = line.cursorToX(from);
    const qreal x2 = line.cursorToX(to);
    const int top = (rowsBefore(p) + line.lineNumber()) * rowHeight_;
    return QRectF(QPointF(std::min(x1, x2), top), QPointF(std::max(x1, x2), top + rowHeight_));
}

std::vector<QRectF> StyledPageLayout::linkRects(int link)
{
    std::vector<QRectF> rects;
    const std::optional<LinkSpan> span = linkSpan(link);
    if (!span || span->length <= 0)
        return rects;
    QTextLayout *l = layout(span->paragraph);
    const QTextLine first = l->lineForTextPosition(span->start);
    const QTextLine last = l->lineForTextPosition(span->start + span->length - 1);
    if (!first.isValid() || !last.isValid())
        return rects;
    for (int i = first.lineNumber(); i <= last.lineNumber(); ++i) {
        const QRectF r = lineRect(span->paragraph, l->lineAt(i), span->start, span->length);
        if (!r.isNull())
            rects.push_back(r);
    }
    return rects;
}

std::vector<StyledPageLayout::Button> StyledPageLayout::buttons(int p, int firstLine, int lastLine)
{
    std::vector<Button> out;
    if (p < 0 || p >= paragraphCount() || firstOrdered_[size_t(p)] == firstOrdered_[size_t(p) + 1])
        return out;
    QTextLayout *l = layout(p);
    firstLine = std::max(0, firstLine);
    lastLine = std::min(lastLine, l->lineCount() - 1);
    for (int i = firstLine; i <= lastLine; ++i) {
        const QTextLine line = l->lineAt(i);
        const auto [first, last] = linksBetween(p, line.textStart(), line.textStart() + line.textLength());
        for (size_t k = first; k < last; ++k) {
            const LinkSpan &span = links_[size_t(ordered_[k])];
            const QRectF r = lineRect(p, line, span.start, span.length);
            if (!r.isNull())
                out.push_back(Button{ordered_[k], r});
        }
    }
    return out;
}

std::vector<StyledPageLayout::Shade> StyledPageLayout::shades(int p, int firstLine, int lastLine)
{
    std::vector<Shade> out;
    if (p < 0 || p >= paragraphCount() || firstTint_[size_t(p)] == firstTint_[size_t(p) + 1])
        return out;
    QTextLayout *l = layout(p);
    const auto begin = tints_.begin() + firstTint_[size_t(p)];
    const auto end = tints_.begin() + firstTint_[size_t(p) + 1];
    for (int i = std::max(0, firstLine); i <= std::min(lastLine, l->lineCount() - 1); ++i) {
        const QTextLine line = l->lineAt(i);
        const int lineEnd = line.textStart() + line.textLength();
        auto t = std::upper_bound(begin, end, line.textStart(),
                                  [](int pos, const Tint &tint) { return pos < tint.start + tint.length; });
        for (; t != end && t->start < lineEnd; ++t) {
            const QRectF r = lineRect(p, line, t->start, t->length);
            if (!r.isNull())
                out.push_back(Shade{t->colour, r});
        }
    }
    return out;
}

std::vector<QRectF> StyledPageLayout::spanRects(int p, int from, int to, int firstLine, int lastLine)
{
    std::vector<QRectF> out;
    if (p < 0 || p >= paragraphCount() || to <= from)
        return out;
    QTextLayout *l = layout(p);
    for (int i = std::max(0, firstLine); i <= std::min(lastLine, l->lineCount() - 1); ++i) {
        const QRectF r = lineRect(p, l->lineAt(i), from, to - from);
        if (!r.isNull())
            out.push_back(r);
    }
    return out;
}

QPointF StyledPageLayout::pointOf(int pos)
{
    if (paragraphCount() == 0)
        return QPointF(0, 0);
    pos = std::clamp(pos, 0, length_);
    const int p = paragraphAt(pos);
    const int local = std::min(pos - paragraphStart(p), paragraphLength(p));
    QTextLayout *l = layout(p);
    QTextLine line = l->lineForTextPosition(local);
    if (!line.isValid())
        line = l->lineAt(l->lineCount() - 1);
    return QPointF(line.cursorToX(local), (rowsBefore(p) + line.lineNumber()) * rowHeight_);
}

int StyledPageLayout::positionAt(QPointF point)
{
    if (paragraphCount() == 0 || point.y() < 0)
        return 0;
    const int row = int(point.y() / rowHeight_);
    if (row >= rowCount())
        return length_;
    const int p = paragraphAtRow(row);
    QTextLayout *l = layout(p); // its real rows count from here on
    const int sub = std::clamp(row - rowsBefore(p), 0, l->lineCount() - 1);
    const QTextLine line = l->lineAt(sub);
    return paragraphStart(p) + line.xToCursor(point.x());
}

} // namespace glimmet::qt
