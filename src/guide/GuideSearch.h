// GuideSearch: Find over a whole guide's styled pages.
//
// The needle is compared with each node's shown text (StyledPage::shownText)
// letter case ignored, unit by unit with foldUpper. The search starts in
// node `startNode` at `startPos`, goes on through the later nodes in file
// order, wraps to the first node, and ends, once round, with the start
// node's matches that begin before `startPos`.
#pragma once

#include "guide/StyledReader.h"

#include <QString>

#include <optional>

namespace glimmet::guide {

struct GuideMatch {
    int node = -1;  // the node of the match
    int start = 0;  // UTF-16 units into that node's shownText()
    int length = 0; // UTF-16 units
};

// The first match in that order; nothing for an empty needle, a start node
// out of range, or when no node's text holds it. Nodes are read within
// `limits` (the format's by default).
std::optional<GuideMatch> findInGuide(GuideLibrary &library, const GuideDatabase &guide, const QString &needle,
                                      int startNode, int startPos, const StyledLimits &limits = {});

} // namespace glimmet::guide
