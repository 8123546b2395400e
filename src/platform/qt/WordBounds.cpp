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
    f.setPosition(pos);
    const qsizetype to = f.toNextBoundary();
    return {from < 0 ? 0 : from, to < 0 ? text.size() : to};
}

} // namespace glimmet::qt
