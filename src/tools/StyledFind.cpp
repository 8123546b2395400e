/*
 * Both finds go through search, which asks the source for a match and remembers each hit as the
 * place findNext continues from.
 */
#include "tools/StyledFind.h"

namespace glimmet {

std::optional<StyledMatch> StyledFind::findFromTop(StyledSource &source, const QString &file, const QString &node,
                                                   const QString &text)
{
    text_ = text;
    return search(source, file, node, 0);
}

std::optional<StyledMatch> StyledFind::findNext(StyledSource &source, const QString &file, const QString &node)
{
    // last_ is tested before it is dereferenced. A match at 7 makes the next search start at 8, so
    // an overlapping match is still found.
    const bool lastOnView = last_ && lastFile_ == file && last_->node == node;
    return search(source, file, node, lastOnView ? last_->start + 1 : 0);
}

std::optional<StyledMatch> StyledFind::search(StyledSource &source, const QString &file, const QString &node,
                                              int start)
{
    if (text_.isEmpty())
        return std::nullopt;
    std::optional<StyledMatch> match = source.find(file, node, start, text_);
    // Only a hit replaces the remembered place, so a miss does not lose it.
    if (match) {
        last_ = match;
        lastFile_ = file;
    }
    return match;
}

} // namespace glimmet
