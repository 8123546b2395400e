#include "app/StyledPageModel.h"

#include <algorithm>

namespace glimmet {

void StyledPageModel::show(std::shared_ptr<const guide::StyledPage> page, std::shared_ptr<const Picture> picture)
{
    page_ = std::move(page);
    picture_ = std::move(picture);
    selStart_ = 0;
    selLength_ = 0;
    ++generation_;
    notify(ChangedContent | ChangedValue);
}

void StyledPageModel::setSelection(int start, int length)
{
    const int size = page_ ? int(page_->shownText().size()) : 0;
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (start == selStart_ && length == selLength_)
        return;
    selStart_ = start;
    selLength_ = length;
    notify(ChangedValue);
}

} // namespace glimmet
