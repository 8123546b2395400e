// A styled page written as the short text the styled reader's golden cases
// compare: one line a paragraph, one indented line a run, one line a link,
// one line a navigation target that is set. Defaults are left out.
//
//   wrap smart                       (the page's wrap mode, when not none)
//   P center indent=2 first=-1 wrap tabs=4,8 line=3
//     "text\twith\nescapes" b i u fg=shine bg=pen 3 link=0
//   L link "target" line=5 -> /g/b.guide#Node | -> /g/pic.iff (whole) | ! Link does not exist!
//   N contents -> /g/a.guide#Main
#pragma once

#include "guide/StyledPage.h"

#include <QString>

namespace glimmet::test {

QString dumpStyledPage(const guide::StyledPage &page, bool withNav);

} // namespace glimmet::test
