// One gap of a rendered page line with links, as the page rendering hands
// it to a binding that draws the page on its grid of character cells.
#pragma once

#include <QtGlobal>

namespace glimmet {

// The gap a link button lies over on a page line: the blanks from `start`
// up to `end` (0-based offsets into the page text, `end` excluded), and
// `cell`, the character cell of the line at which its text goes on after
// the gap (the length of the line's measure text after the link).
struct PageGap {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype cell = 0;
};

} // namespace glimmet
