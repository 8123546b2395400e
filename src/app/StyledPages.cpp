/*
 * Takes ownership of the page source and sets up the navigation buttons, hidden, captioned and
 * laid out in one row.
 */
#include "app/StyledPages.h"

namespace glimmet {

namespace {

// The buttons' captions and places in the navigation bar (twips).
constexpr const char16_t *kNavCaptions[kStyledNavButtons] = {
    u"Contents", u"Index", u"Help", u"Retrace", u"Browse <", u"Browse >", u"Main", u"Forward",
};
constexpr float kNavStep = 990;
constexpr float kNavTop = 75;
constexpr float kNavWidth = 975;
constexpr float kNavHeight = 285;

} // namespace

StyledPages::StyledPages(std::unique_ptr<StyledSource> source) : source_(std::move(source))
{
    for (int i = 0; i < kStyledNavButtons; ++i) {
        Button &b = nav[size_t(i)];
        b.setVisible(false);
        b.setCaption(QString::fromUtf16(kNavCaptions[i]));
        // The step exceeds the width by 15 twips, which leaves the gap: index 2 spans 1980 to
        // 2955, index 3 starts at 2970.
        b.setLeft(kNavStep * float(i));
        b.setTop(kNavTop);
        b.setWidth(kNavWidth);
        b.setHeight(kNavHeight);
    }
}

StyledPages::~StyledPages() = default;

} // namespace glimmet
