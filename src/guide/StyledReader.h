// StyledReader: a guide node (or a file shown whole) read into a StyledPage.
//
// One scanner goes over the node's lines and opens and closes spans as it
// meets the in-line commands: styles, pens, alignment, indents, tabs,
// paragraphs, wrapping, escapes, macros, links and @embed, in the AmigaGuide
// format of its V39/V40 versions. Nothing is deleted from the text before it
// is read, and the result holds no markup. Bad input always gives a page:
// a `@{` without `}` shows as text; macro expansion goes at most
// kMacroDepth deep and adds at most kMacroBudget UTF-16 units to a node;
// @embed reads regular files only, at most kEmbedBytes each, kEmbedDepth
// files deep and kEmbedBudget units in all per node.
#pragma once

#include "guide/GuideDatabase.h"
#include "guide/StyledPage.h"

#include <QString>

namespace glimmet::guide {

class GuideLibrary;

constexpr int kMacroDepth = 16;
constexpr qsizetype kMacroBudget = 1 << 20;
constexpr int kEmbedDepth = 4;
constexpr qint64 kEmbedBytes = 1 << 20;
constexpr qsizetype kEmbedBudget = 1 << 20;

// The bounds one node is read within; the defaults are the format's. A
// fuzzer passes smaller ones to reach them cheaply.
struct StyledLimits {
    int macroDepth = kMacroDepth;       // a macro call at this depth shows nothing
    qsizetype macroBudget = kMacroBudget; // UTF-16 units macros may add to a node
    int embedDepth = kEmbedDepth;       // files deep
    qint64 embedBytes = kEmbedBytes;    // bytes of one embedded file
    qsizetype embedBudget = kEmbedBudget; // UTF-16 units embeds may add to a node
};

// Node `node` of `guide` (0 <= node < nodeCount()) as a page: paragraphs,
// runs, links with their resolved `to`/`failure`, navigation targets, title,
// wrap mode; `line` is stored as the text line asked for at the top. The
// library finds and reads the files links, navigation and @embed name.
StyledPage readStyledNode(GuideLibrary &library, const GuideDatabase &guide, int node, int line);
StyledPage readStyledNode(GuideLibrary &library, const GuideDatabase &guide, int node, int line,
                          const StyledLimits &limits);

// Only the node's paragraphs (links listed but not resolved, no navigation):
// what a search over the shown text needs.
StyledPage readStyledNodeText(GuideLibrary &library, const GuideDatabase &guide, int node,
                              const StyledLimits &limits = {});

// `text` (LF line ends) of `file` shown whole: one unwrapped paragraph a
// line in the default attributes, no markup read, no links, no navigation.
StyledPage readStyledText(const QString &file, const QString &text);

} // namespace glimmet::guide
