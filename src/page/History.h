// The history `List1`: an ordered, append-only list of node references with
// a current position (-1 while nothing is selected). Count and position are
// 16-bit: an append past 32767 entries is refused (a failing step).
#pragma once

#include <QString>
#include <QStringList>

namespace glimmet {

class History {
public:
    int count() const { return int(entries_.size()); }
    int position() const { return position_; }
    const QStringList &entries() const { return entries_; }
    // Precondition: 0 <= i < count().
    const QString &entry(int i) const { return entries_[i]; }
    // The current entry, or an empty text when nothing is selected.
    QString current() const;

    // False, and nothing appended, when the 16-bit count is full.
    bool append(const QString &reference);
    // Sets the current position; false (unchanged) outside -1 .. count - 1.
    bool setPosition(int p);
    // Empties the list; the position becomes -1. Only the load handler does so.
    void clear();

private:
    QStringList entries_;
    int position_ = -1;
};

} // namespace glimmet
