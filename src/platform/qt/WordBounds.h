// The word a double click selects, and where a long run of text is cut
// into pieces, in a text of UTF-16 code units: the text editor's and the
// styled page's alike.
#pragma once

#include <QString>
#include <QStringView>

namespace glimmet::qt {

// The word boundaries around `pos` (0 to text.size(), clamped): from the
// boundary at `pos` when a word starts there, else the one before it, to the
// next one after it (Unicode word boundaries, QTextBoundaryFinder::Word); a
// side without a boundary is the text's start or end. Half-open: [start, end).
struct WordBounds {
    qsizetype start = 0;
    qsizetype end = 0;
};
WordBounds wordAround(const QString &text, qsizetype pos);

// Where a piece of a long run of `s` that starts at `from` ends, for a cut
// wanted at `cut` (from + 1 < cut < s.size()): just after a blank among the
// 512 units up to `cut` (not between a blank and a combining mark set on
// it), else at `cut` moved back off a low surrogate or a combining mark;
// never at or before from + 1.
qsizetype cutAfterBlank(QStringView s, qsizetype from, qsizetype cut);

} // namespace glimmet::qt
