/*
 * Keeps entries and the selected index apart, so appending never moves the selection and the
 * caller must set it.
 */
#include "page/History.h"

#include <limits>

namespace glimmet {

QString History::current() const
{
    return position_ >= 0 && position_ < count() ? entries_[position_] : QString();
}

bool History::append(const QString &reference)
{
    if (count() >= std::numeric_limits<qint16>::max())
        return false;
    entries_.append(reference);
    return true;
}

bool History::setPosition(int p)
{
    // With an empty list only -1 passes.
    if (p < -1 || p >= count())
        return false;
    position_ = p;
    return true;
}

void History::clear()
{
    entries_.clear();
    position_ = -1;
}

} // namespace glimmet
