// StyledPageModel: the control that shows a styled guide page.
//
// It holds the page on view (shared, never changed once shown), the picture
// of a picture page and the selection in the page's shown text (UTF-16 units,
// StyledPage::shownText). A binding mirrors it: ChangedContent when another
// page (or the same page anew) is shown, which also raises generation();
// ChangedValue when only the selection moved; ChangedVisible as any control.
// Where it stands is the binding's: it fills the client area below the
// navigation bar.
#pragma once

#include "app/Controls.h"
#include "guide/StyledPage.h"

#include <memory>

namespace glimmet {

class StyledPageModel : public Control {
public:
    StyledPageModel() { setVisible(false); }

    // The page on view; null before the first.
    const std::shared_ptr<const guide::StyledPage> &page() const { return page_; }
    // The decoded picture of a picture page, else null.
    const std::shared_ptr<const Picture> &picture() const { return picture_; }
    // The length of the page's shown text (0 before the first page).
    int textLength() const { return textLength_; }
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLength_; }
    // Counts the pages shown, so that a binding can tell a new showing.
    unsigned generation() const { return generation_; }

    // Shows `page` (with `picture` for a picture page), nothing selected.
    void show(std::shared_ptr<const guide::StyledPage> page, std::shared_ptr<const Picture> picture);
    // Selects `length` units from `start`, kept within the shown text.
    void setSelection(int start, int length);

private:
    std::shared_ptr<const guide::StyledPage> page_;
    std::shared_ptr<const Picture> picture_;
    int textLength_ = 0; // taken once a page: the user's selection moves often
    int selStart_ = 0;
    int selLength_ = 0;
    unsigned generation_ = 0;
};

} // namespace glimmet
