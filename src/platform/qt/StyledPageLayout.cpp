#include "platform/qt/StyledPageLayout.h"

#include "platform/qt/WordBounds.h"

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
void forEachPiece(QStringView text, int firstCells, int tab, Each each)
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

// Where the piece of a long paragraph that starts at `from` ends (see the
// header): just after a line break in its stretch, else after a blank in
// its last 512 units, else at a character boundary there.
int pieceEnd(const QString &s, int from)
{
    const int end = int(s.size());
    const int cut = std::min(from + StyledPageLayout::kPiece, end);
    if (cut >= end)
        return end;
    for (int i = cut; i > from + 1; --i)
        if (s[i - 1].unicode() == kLineSeparator)
            return i;
    return int(cutAfterBlank(s, from, cut));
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
    pieces_.clear();
    firstPiece_.clear();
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
    std::vector<int> linkParagraph(page_->links.size(), -1); // the page paragraph of each span
    texts_.reserve(page_->paragraphs.size());
    std::vector<Tint> tints; // of one page paragraph, in its units
    std::vector<int> runStarts;
    const QColor background = penColour(0);
    int pos = 0;
    for (const guide::StyledParagraph &par : page_->paragraphs) {
        const int q = int(firstPiece_.size());
        if (q > 0)
            ++pos; // the 10 between two paragraphs
        QString text;
        tints.clear();
        runStarts.clear();
        for (const guide::StyledRun &run : par.runs) {
            runStarts.push_back(int(text.size()));
            const QColor bg = run.bg.name == StyledPen::Name::Background ? background : penColour(run.bg);
            if (bg != background) {
                if (!tints.empty() && tints.back().colour == bg
                    && tints.back().start + tints.back().length == text.size())
                    tints.back().length += int(run.text.size());
                else
                    tints.push_back(Tint{int(text.size()), int(run.text.size()), bg});
            }
            if (run.link >= 0 && size_t(run.link) < links_.size()) {
                LinkSpan &span = links_[size_t(run.link)];
                if (!hasLink_[size_t(run.link)]) {
                    hasLink_[size_t(run.link)] = true;
                    linkParagraph[size_t(run.link)] = q;
                    span = LinkSpan{q, int(text.size()), 0};
                }
                if (linkParagraph[size_t(run.link)] == q)
                    span.length = int(text.size() + run.text.size()) - span.start;
            }
            text += run.text;
        }
        text.replace(QChar(10), QChar(kLineSeparator));
        firstPiece_.push_back(int(pieces_.size()));
        const size_t firstNew = pieces_.size();
        addPieces(text, q, pos, runStarts);
        // The tints, cut at the pieces' ends, in each piece's units.
        auto t = tints.begin();
        for (size_t b = firstNew; b < pieces_.size(); ++b) {
            firstTint_.push_back(int(tints_.size()));
            const int from = pieces_[b].offset;
            const int to = from + int(texts_[b].size());
            while (t != tints.end() && t->start + t->length <= from)
                ++t;
            for (auto u = t; u != tints.end() && u->start < to; ++u) {
                const int a = std::max(u->start, from);
                const int z = std::min(u->start + u->length, to);
                if (z > a)
                    tints_.push_back(Tint{a - from, z - a, u->colour});
            }
        }
        pos += int(text.size());
    }
    length_ = pos;
    firstTint_.push_back(int(tints_.size()));
    orderLinks(linkParagraph);
    rows_.resize(texts_.size());
    for (int p = 0; p < paragraphCount(); ++p) {
        rows_[size_t(p)] = estimateRows(p);
        maxWidth_ = std::max(maxWidth_, estimateWidth(p));
    }
}

// Page paragraph q's text as laid-out paragraphs: itself, or its pieces
// when it is long.
void StyledPageLayout::addPieces(const QString &text, int q, int pos, const std::vector<int> &runStarts)
{
    const int length = int(text.size());
    if (length <= kLongParagraph) {
        pieces_.push_back(Piece{q, 0, 0, 0});
        starts_.push_back(pos);
        texts_.push_back(text);
        return;
    }
    size_t run = 0;
    for (int from = 0; from < length;) {
        const int to = pieceEnd(text, from);
        while (run + 1 < runStarts.size() && runStarts[run + 1] <= from)
            ++run;
        pieces_.push_back(Piece{q, from, int(run), runStarts.empty() ? 0 : runStarts[run]});
        starts_.push_back(pos + from);
        QString piece = text.mid(from, to - from);
        // A break that ends a piece: the next piece starts the next row.
        if (to < length && piece.back().unicode() == kLineSeparator) {
            piece.back() = QLatin1Char(' ');
            pieces_.back().broken = true;
        }
        texts_.push_back(std::move(piece));
        from = to;
    }
}

int StyledPageLayout::firstOf(int pageParagraph) const
{
    if (firstPiece_.empty())
        return 0;
    return firstPiece_[size_t(std::clamp(pageParagraph, 0, int(firstPiece_.size()) - 1))];
}

int StyledPageLayout::paragraphAt(int pos) const
{
    if (starts_.empty())
        return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return std::max(0, int(it - starts_.begin()) - 1);
}

// --- Rows ---

// The cells the first line of laid-out paragraph p starts at, past its
// indent: a later piece starts at the indent.
static int leadCells(const guide::StyledParagraph &par, bool firstPiece)
{
    return firstPiece ? std::max(0, firstCellsOf(par) - cellsOf(par.indent)) : 0;
}

int StyledPageLayout::estimateRows(int p) const
{
    const Piece &piece = pieces_[size_t(p)];
    const guide::StyledParagraph &par = page_->paragraphs[size_t(piece.paragraph)];
    const int tab = tabSizeOf(*page_);
    int rows = 0;
    if (!par.wrap) {
        forEachPiece(texts_[size_t(p)], 0, tab, [&](int) { ++rows; });
        return rows;
    }
    const int room = std::max(1, int((width_ - cellsOf(par.indent) * advance_) / advance_));
    forEachPiece(texts_[size_t(p)], leadCells(par, piece.offset == 0), tab,
                 [&](int cells) { rows += std::max(1, (cells + room - 1) / room); });
    return rows;
}

qreal StyledPageLayout::estimateWidth(int p) const
{
    const Piece &piece = pieces_[size_t(p)];
    const guide::StyledParagraph &par = page_->paragraphs[size_t(piece.paragraph)];
    if (par.wrap)
        return 0;
    int widest = 0;
    QStringView text = texts_[size_t(p)];
    if (piece.broken)
        text.chop(1); // the blank standing for the break takes no room
    forEachPiece(text, leadCells(par, piece.offset == 0), tabSizeOf(*page_),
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
    const guide::StyledParagraph &par = page_->paragraphs[size_t(pieces_[size_t(p)].paragraph)];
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
    const guide::StyledParagraph &par = page_->paragraphs[size_t(pieces_[size_t(p)].paragraph)];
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

// The formats of laid-out paragraph p: its page paragraph's runs from the
// one holding its start, cut to its units.
QList<QTextLayout::FormatRange> StyledPageLayout::formatsFor(int p) const
{
    const Piece &piece = pieces_[size_t(p)];
    const guide::StyledParagraph &par = page_->paragraphs[size_t(piece.paragraph)];
    const int end = int(texts_[size_t(p)].size());
    QList<QTextLayout::FormatRange> formats;
    int at = piece.runStart - piece.offset;
    for (size_t i = size_t(piece.run); i < par.runs.size() && at < end; ++i) {
        const guide::StyledRun &run = par.runs[i];
        QTextLayout::FormatRange r;
        r.start = std::max(0, at);
        r.length = std::min(end, at + int(run.text.size())) - r.start;
        at += int(run.text.size());
        if (r.length <= 0)
            continue;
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
    const Piece &piece = pieces_[size_t(p)];
    const guide::StyledParagraph &par = page_->paragraphs[size_t(piece.paragraph)];
    auto layout = std::make_unique<QTextLayout>(texts_[size_t(p)], face_);
    const int firstCells = firstCellsOf(par);
    layout->setTextOption(optionFor(p, firstCells));
    layout->setFormats(formatsFor(p));
    layout->setCacheEnabled(true);
    const qreal indent = cellsOf(par.indent) * advance_;
    const qreal first = piece.offset == 0 ? firstCells * advance_ : indent;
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

// The links' spans moved from their page paragraphs' units to the
// laid-out paragraphs', and their parts in each of them in order.
void StyledPageLayout::orderLinks(const std::vector<int> &linkParagraph)
{
    ordered_.clear();
    std::vector<std::pair<int, Entry>> parts; // by laid-out paragraph
    for (size_t k = 0; k < links_.size(); ++k) {
        if (!hasLink_[k])
            continue;
        const int q = linkParagraph[k];
        const int first = firstPiece_[size_t(q)];
        const int last = q + 1 < int(firstPiece_.size()) ? firstPiece_[size_t(q) + 1] : paragraphCount();
        LinkSpan &span = links_[k];
        const int start = span.start;
        const int end = start + span.length;
        // The last of q's pieces starting at or before the span.
        const auto after = std::upper_bound(pieces_.begin() + first, pieces_.begin() + last, start,
                                            [](int pos, const Piece &piece) { return pos < piece.offset; });
        int b = std::max(first, int(after - pieces_.begin()) - 1);
        span.paragraph = b;
        span.start = start - pieces_[size_t(b)].offset;
        for (; span.length > 0 && b < last && pieces_[size_t(b)].offset < end; ++b) {
            const int from = pieces_[size_t(b)].offset;
            const int a = std::max(start, from);
            const int z = std::min(end, from + paragraphLength(b));
            if (z > a)
                parts.push_back({b, Entry{int(k), a - from, z - a}});
        }
    }
    const auto before = [](const auto &x, const auto &y) {
        return x.first != y.first ? x.first < y.first : x.second.start < y.second.start;
    };
    // Links are mostly numbered in the order they stand.
    if (!std::is_sorted(parts.begin(), parts.end(), before))
        std::stable_sort(parts.begin(), parts.end(), before);
    firstOrdered_.assign(size_t(paragraphCount()) + 1, 0);
    ordered_.reserve(parts.size());
    size_t i = 0;
    for (int p = 0; p <= paragraphCount(); ++p) {
        while (i < parts.size() && parts[i].first < p)
            ordered_.push_back(parts[i++].second);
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
    auto first = std::upper_bound(begin, end, from, [](int pos, const Entry &e) { return pos < e.start; });
    if (first != begin)
        --first;
    while (first != end && first->start + first->length <= from)
        ++first;
    auto last = first;
    while (last != end && last->start < to)
        ++last;
    return {size_t(first - ordered_.begin()), size_t(last - ordered_.begin())};
}

int StyledPageLayout::linkAtPosition(int p, int local) const
{
    const auto [first, last] = linksBetween(p, local, local + 1);
    return first < last ? ordered_[first].link : -1;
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
    // From the paragraph it starts in on through the pieces it runs into.
    int start = span->start;
    int left = span->length;
    for (int p = span->paragraph; left > 0 && p < paragraphCount(); ++p) {
        const int length = std::min(left, paragraphLength(p) - start);
        if (length > 0) {
            QTextLayout *l = layout(p);
            const QTextLine first = l->lineForTextPosition(start);
            const QTextLine last = l->lineForTextPosition(start + length - 1);
            if (!first.isValid() || !last.isValid())
                return rects;
            for (int i = first.lineNumber(); i <= last.lineNumber(); ++i) {
                const QRectF r = lineRect(p, l->lineAt(i), start, length);
                if (!r.isNull())
                    rects.push_back(r);
            }
        }
        left -= std::max(0, length);
        start = 0;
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
            const Entry &e = ordered_[k];
            const QRectF r = lineRect(p, line, e.start, e.length);
            if (!r.isNull())
                out.push_back(Button{e.link, r});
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
