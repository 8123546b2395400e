// StyledFind: Find and Find Next on a styled guide page, over the whole guide.
//
// It keeps its own find text and last match; the plain page's lastsearch and
// lastfound are never touched. Find starts at the top of the node on view;
// Find Next one character after the last match when that match is in the
// node on view, else at the top of the node on view. The search itself (file
// order, once round, letter case ignored) is the source's. Empty text finds
// nothing, Find Next before any Find does nothing, and a search that finds
// nothing leaves the last match as it was.
#pragma once

#include "app/StyledSource.h"

#include <QString>

#include <optional>

namespace glimmet {

class StyledFind {
public:
    // The text of the last Find; empty before any.
    const QString &text() const { return text_; }

    // Takes `text` as the find text and searches guide `file` from the top
    // of `node`. The match found, or nothing.
    std::optional<StyledMatch> findFromTop(StyledSource &source, const QString &file, const QString &node,
                                           const QString &text);
    // Searches again for the find text, `file` and `node` being the node on view.
    std::optional<StyledMatch> findNext(StyledSource &source, const QString &file, const QString &node);

private:
    std::optional<StyledMatch> search(StyledSource &source, const QString &file, const QString &node, int start);

    QString text_;
    QString lastFile_;
    std::optional<StyledMatch> last_;
};

} // namespace glimmet
