/*
 * Fits a window's inner rectangle, together with its frame, to the screen areas. The size is
 * raised to the least size, then cut to the screen the framed rectangle lands on; the position
 * changes only when under a quarter of the title strip shows across all areas. Size comes before
 * position because the clamp needs a rectangle no larger than its screen.
 */
#include "platform/qt/ScreenFit.h"

#include <algorithm>
#include <limits>

namespace glimmet::qt {

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// Squared distance between two rectangles that do not overlap (0 when they do).
qint64 gap(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

// The screen area the rectangle lands on.
QRect landing(const QRect &r, const QList<QRect> &areas)
{
    QRect best = areas.front();
    qint64 bestOverlap = -1;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const QRect &area : areas) {
        const qint64 o = overlap(r, area);
        const qint64 g = o > 0 ? 0 : gap(r, area);
        // The first area wins over -1; after it a larger overlap wins or, while none overlaps, a
        // smaller gap. Ties keep the earlier area.
        if (o > bestOverlap || (o == 0 && bestOverlap == 0 && g < bestGap)) {
            best = area;
            bestOverlap = o;
            bestGap = g;
        }
    }
    return best;
}

int clampInto(int pos, int length, int areaStart, int areaLength)
{
    // Needs length <= areaLength, or the bounds cross. Position 1800 with length 400 in 0..1920
    // gives 1520.
    return std::clamp(pos, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect fitToScreens(const QRect &wanted, QSize least, const QList<QRect> &areas, int titleHeight,
                   const QMargins &frame)
{
    QRect r(wanted.topLeft(), wanted.size().expandedTo(least));
    if (areas.isEmpty())
        return r;
    const QRect screen = landing(r.marginsAdded(frame), areas);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The screen outranks `least` here, but 1 by 1 always remains.
    r.setSize(r.size().boundedTo((screen.size() - frameSize).expandedTo(QSize(1, 1))));

    QRect framed = r.marginsAdded(frame);
    const QRect title = frame.top() > 0
                            ? QRect(framed.left(), framed.top(), framed.width(), frame.top())
                            : QRect(r.left(), r.top(), r.width(), std::clamp(titleHeight, 1, r.height()));
    qint64 shown = 0;
    for (const QRect &area : areas)
        shown += overlap(title, area);
    const qint64 whole = qint64(title.width()) * title.height();
    // For an 800 by 30 strip, 6000 pixels shown leave the window in place; 5999 move it.
    if (shown * 4 < whole) {
        framed.moveTo(clampInto(framed.left(), framed.width(), screen.left(), screen.width()),
                      clampInto(framed.top(), framed.height(), screen.top(), screen.height()));
        r = framed.marginsRemoved(frame);
    }
    return r;
}

} // namespace glimmet::qt
