/*
 * Keeps one line of visited pages, where adding from an earlier position discards the pages ahead.
 */
#include "page/StyledHistory.h"

namespace glimmet {

void StyledHistory::add(StyledEntry e)
{
    // With four entries and position 1, entries 2 and 3 go.
    entries_.erase(entries_.begin() + (position_ + 1), entries_.end());
    entries_.push_back(std::move(e));
    while (count() > kMaxEntries)
        entries_.pop_front();
    position_ = count() - 1;
}

bool StyledHistory::setPosition(int p)
{
    if (p < 0 || p >= count())
        return false;
    position_ = p;
    return true;
}

} // namespace glimmet
