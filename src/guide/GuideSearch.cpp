/*
 * Finds a needle by reading one node at a time into its shown text, so a match in an early node
 * spares reading the later ones. Text and needle are folded alike before an exact search compares
 * them. No folded text is kept between calls.
 */
#include "guide/GuideSearch.h"

#include "guide/GuideDatabase.h"
#include "guide/StyledReader.h"

namespace glimmet::guide {

namespace {

// The first match of `needle` (folded) in `folded` at or after `from`; -1 when none.
qsizetype findFolded(const QString &folded, const QString &needle, qsizetype from)
{
    if (from > folded.size())
        return -1;
    // Both sides are already folded, so an exact comparison keeps to foldUpper's rules rather than
    // Qt's own case folding.
    return folded.indexOf(needle, from, Qt::CaseSensitive);
}

QString foldedText(GuideLibrary &library, const GuideDatabase &guide, int node, const StyledLimits &limits)
{
    return GuideDatabase::foldName(readStyledNodeText(library, guide, node, limits).shownText());
}

} // namespace

std::optional<GuideMatch> findInGuide(GuideLibrary &library, const GuideDatabase &guide, const QString &needle,
                                      int startNode, int startPos, const StyledLimits &limits)
{
    const int count = guide.nodeCount();
    if (needle.isEmpty() || startNode < 0 || startNode >= count)
        return std::nullopt;
    const QString folded = GuideDatabase::foldName(needle);
    const qsizetype start = std::max(0, startPos);
    const auto match = [&](int node, qsizetype at) {
        // Folding maps unit for unit, so an offset in the folded text also fits the shown text.
        return GuideMatch{node, int(at), int(needle.size())};
    };

    // Held for the closing step, so the start node is read only once.
    const QString first = foldedText(library, guide, startNode, limits);
    if (const qsizetype at = findFolded(first, folded, start); at >= 0)
        return match(startNode, at);
    for (int k = 1; k < count; ++k) {
        // With 5 nodes and start node 3, this visits 4, 0, 1, 2.
        const int node = (startNode + k) % count;
        if (const qsizetype at = findFolded(foldedText(library, guide, node, limits), folded, 0); at >= 0)
            return match(node, at);
    }
    // Once round: the start node's text before the start.
    if (const qsizetype at = findFolded(first, folded, 0); at >= 0 && at < start)
        return match(startNode, at);
    return std::nullopt;
}

} // namespace glimmet::guide
