/*
 * Finds cut points in UTF-16 text: wordAround asks Qt's boundary finder, cutAfterBlank steps back
 * through code units itself.
 */
#include "platform/qt/WordBounds.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace glimmet::qt {

WordBounds wordAround(const QString &text, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    f.setPosition(pos);
    const qsizetype from = (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? pos : f.toPreviousBoundary();
    // toPreviousBoundary moves the finder; without this reset, a pos at a word's end would yield
    // that same end again.
    f.setPosition(pos);
    const qsizetype to = f.toNextBoundary();
    return {from < 0 ? 0 : from, to < 0 ? text.size() : to};
}

qsizetype cutAfterBlank(QStringView s, qsizetype from, qsizetype cut)
{
    // With from 0 and cut 1000, i runs from 1000 down to 489; s[i] is read, so cut must be below
    // s.size().
    for (qsizetype i = cut; i > cut - 512 && i > from + 1; --i) {
        if (s[i - 1] == QLatin1Char(' ') && !s[i].isMark())
            return i;
    }
    while (cut > from + 1 && (s[cut].isLowSurrogate() || s[cut].isMark()))
        --cut;
    return cut;
}

} // namespace glimmet::qt
