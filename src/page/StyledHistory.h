// StyledHistory: the pages shown as styled guide pages, for Retrace and
// Forward.
//
// One history for the program's life, apart from the plain page's `List1`.
// Every page shown is added after the current position, dropping what was
// ahead of it, and becomes current; at most kMaxEntries are kept, the oldest
// going first. An entry names its file as found, its node ("" for a file
// shown whole) and the text line asked for at the top.
#pragma once

#include <QString>

#include <deque>

namespace glimmet {

struct StyledEntry {
    QString file;
    QString node; // "" for a file shown whole
    int line = 0;
};

class StyledHistory {
public:
    static constexpr int kMaxEntries = 1000;

    int count() const { return int(entries_.size()); }
    // The current entry's index; -1 while the history is empty.
    int position() const { return position_; }
    // Precondition: 0 <= i < count().
    const StyledEntry &entry(int i) const { return entries_[size_t(i)]; }

    // Drops the entries after the current one, appends `e` and makes it
    // current; past kMaxEntries the oldest entry goes.
    void add(StyledEntry e);
    // Makes entry `p` current; false (unchanged) when there is no such entry.
    bool setPosition(int p);
    bool hasBefore() const { return position_ > 0; }
    bool hasAfter() const { return position_ >= 0 && position_ < count() - 1; }

private:
    std::deque<StyledEntry> entries_;
    int position_ = -1;
};

} // namespace glimmet
