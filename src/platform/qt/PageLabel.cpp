#include "platform/qt/PageLabel.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/Twips.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

// Characters that put no ink in their cell.
bool isBlank(char16_t c)
{
    return c <= 0x20 || c == 0x7F;
}

} // namespace

PageLabel::PageLabel(PageLabelModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setFont(pageFont());
    rawFont_ = QRawFont::fromFont(font());
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedCaption);
}

PageLabel::~PageLabel()
{
    model_.setObserver({});
}

void PageLabel::modelChanged(unsigned flags)
{
    if (flags & ChangedCaption) {
        stale_ = true;
        update();
        emit textChanged();
    }
    if (flags & ChangedGeometry)
        placeWidget();
    applyControl(model_, this, flags & ~unsigned(ChangedGeometry));
}

// The model's rectangle, reaching left to where cell 0 begins when it
// stands to the right of it (the parent's edge, or left of it by the shift);
// its right edge stays where the model puts it.
void PageLabel::placeWidget()
{
    QRect r = toPixelRect(model_.left(), model_.top(), model_.width(), model_.height());
    if (r.left() > -shift_)
        r.setLeft(-shift_);
    if (geometry() != r)
        setGeometry(r);
}

qreal PageLabel::cellX(qsizetype cell) const
{
    return kCellPixels * qreal(cell) - qreal(shift_) - qreal(x());
}

void PageLabel::setShift(int pixels)
{
    if (pixels == shift_)
        return;
    shift_ = pixels;
    placeWidget();
    update();
}

qreal PageLabel::inkWidth()
{
    splitLines();
    if (inkWidth_ >= 0)
        return inkWidth_;
    qsizetype widest = 0;
    for (int k = 0; k < int(starts_.size()); ++k)
        walkLine(k, [&](qsizetype, qsizetype units, qsizetype cell) { widest = std::max(widest, cell + units); });
    inkWidth_ = kCellPixels * qreal(widest);
    return inkWidth_;
}

void PageLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        rawFont_ = QRawFont::fromFont(font());
    QWidget::changeEvent(event);
}

void PageLabel::splitLines()
{
    if (!stale_)
        return;
    stale_ = false;
    inkWidth_ = -1;
    text_ = model_.caption();
    gaps_ = model_.gaps();
    starts_.clear();
    if (text_.isEmpty())
        return;
    starts_.push_back(0);
    for (qsizetype i = text_.indexOf(QLatin1Char('\n')); i >= 0; i = text_.indexOf(QLatin1Char('\n'), i + 1)) {
        if (i + 1 < text_.size())
            starts_.push_back(i + 1);
    }
}

int PageLabel::lineCount()
{
    splitLines();
    return int(starts_.size());
}

QStringView PageLabel::lineView(int k) const
{
    const qsizetype start = starts_[size_t(k)];
    qsizetype end = text_.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text_.size();
    return QStringView(text_).mid(start, end - start);
}

QString PageLabel::lineText(int k)
{
    splitLines();
    if (k < 0 || size_t(k) >= starts_.size())
        return QString();
    return lineView(k).toString();
}

void PageLabel::paintEvent(QPaintEvent *event)
{
    splitLines();
    if (starts_.empty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The face's line centred in the 16-pixel page line, on a whole pixel.
    const QFontMetricsF metrics(font());
    const qreal baseline = std::round((kLinePixels - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent());
    const QRect area = event->rect();
    const int first = std::max(0, area.top() / kLinePixels);
    const int last = std::min(int(starts_.size()) - 1, area.bottom() / kLinePixels);
    for (int k = first; k <= last; ++k)
        paintLine(painter, k, qreal(k * kLinePixels) + baseline);
}

// Calls ink(i, units, cell) for each character of line k that puts ink on
// the page: its index in the line, its code units and the cell it stands in.
template <typename Ink>
void PageLabel::walkLine(int k, Ink &&ink) const
{
    const QStringView line = lineView(k);
    const qsizetype lineStart = starts_[size_t(k)];
    const qsizetype lineEnd = lineStart + line.size();
    auto gap = std::lower_bound(gaps_.begin(), gaps_.end(), lineStart,
                                [](const PageGap &g, qsizetype pos) { return g.start < pos; });
    auto inLine = [&](std::vector<PageGap>::const_iterator g) { return g != gaps_.end() && g->start < lineEnd; };
    const bool hasLinks = inLine(gap);

    qsizetype cell = 0;
    for (qsizetype i = 0; i < line.size();) {
        if (inLine(gap) && lineStart + i >= gap->start) {
            i = std::max(i, gap->end - lineStart);
            cell = gap->cell;
            ++gap;
            continue;
        }
        const char16_t c = line[i].unicode();
        const qsizetype units = QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
        if (c == '\t' && !hasLinks) {
            cell = (cell / 8 + 1) * 8;
            ++i;
            continue;
        }
        if (!isBlank(c))
            ink(i, units, cell);
        cell += units;
        i += units;
    }
}

// One line, character by character into its cells; the glyphs of the page
// face go out as one run, others are drawn one by one in a face that has them.
void PageLabel::paintLine(QPainter &painter, int k, qreal baseline)
{
    const QStringView line = lineView(k);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    walkLine(k, [&](qsizetype i, qsizetype units, qsizetype cell) {
        const QPointF at(cellX(cell), baseline);
        quint32 glyph[2] = {0, 0};
        int count = 2;
        if (rawFont_.glyphIndexesForChars(line.data() + i, int(units), glyph, &count) && count == 1 && glyph[0] != 0) {
            glyphs.append(glyph[0]);
            positions.append(at);
        } else {
            painter.drawText(at, line.mid(i, units).toString());
        }
    });
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

} // namespace glimmet::qt
