/*
 * Swaps in a page or moves the selection, and notifies only after the fields agree.
 */
#include "app/StyledPageModel.h"

#include <algorithm>

namespace glimmet {

void StyledPageModel::show(std::shared_ptr<const guide::StyledPage> page, std::shared_ptr<const Picture> picture)
{
    page_ = std::move(page);
    picture_ = std::move(picture);
    textLength_ = page_ ? int(page_->shownText().size()) : 0;
    selStart_ = 0;
    selLength_ = 0;
    ++generation_;
    notify(ChangedContent | ChangedValue);
}

void StyledPageModel::setSelection(int start, int length)
{
    start = std::clamp(start, 0, textLength_);
    // Clamped after the start, so the upper bound is never negative: of 10 units, 12 and 5 become
    // 10 and 0.
    length = std::clamp(length, 0, textLength_ - start);
    if (start == selStart_ && length == selLength_)
        return;
    selStart_ = start;
    selLength_ = length;
    notify(ChangedValue);
}

} // namespace glimmet
