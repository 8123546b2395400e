// The word a double click selects, in a text of UTF-16 code units: the
// text editor's and the styled page's alike.
#pragma once

#include <QString>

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

} // namespace glimmet::qt
