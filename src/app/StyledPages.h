// StyledPages: what styled guide pages, the second way to show a guide,
// hold in the window's model; their handlers are in app/StyledCommands.h.
//
// Holds the setting (Options > Styled guide pages, kept in AppPath +
// "styledpages.cfg" as "1" or "0"), the page control, the eight buttons the
// navigation bar shows on a styled page, the styled history and the styled
// Find. While a styled page is on view it takes the place of the plain page
// (a binding hides the page label, its buttons, its scroll bar and the text
// box under it), holds the window's caption and shows the Edit menu; the
// plain page's controls, fields and history stay as the plain side leaves
// them, and its own actions go on acting on it unseen.
#pragma once

#include "app/Controls.h"
#include "app/StyledPageModel.h"
#include "app/StyledSource.h"
#include "page/StyledHistory.h"
#include "tools/StyledFind.h"

#include <array>
#include <memory>

namespace glimmet {

// The navigation bar's buttons on a styled page, in their order.
enum class StyledNavButton { Contents, Index, Help, Retrace, Prev, Next, Main, Forward };
constexpr int kStyledNavButtons = int(StyledNavButton::Forward) + 1;

class StyledPages {
public:
    explicit StyledPages(std::unique_ptr<StyledSource> source);
    ~StyledPages();
    StyledPages(const StyledPages &) = delete;
    StyledPages &operator=(const StyledPages &) = delete;

    // Whether the setting is on.
    bool on() const { return on_; }
    // Whether a styled page is on view.
    bool onView() const { return view.visible(); }

    StyledPageModel view;
    // Contents, Index, Help, Retrace, Browse <, Browse >, Main, Forward:
    // shown while a styled page is, each enabled when it has a target.
    std::array<Button, kStyledNavButtons> nav;
    Button &navButton(StyledNavButton b) { return nav[size_t(b)]; }
    const Button &navButton(StyledNavButton b) const { return nav[size_t(b)]; }

    const StyledHistory &history() const { return history_; }
    const StyledFind &finder() const { return find_; }
    StyledSource &source() { return *source_; }
    // Puts another source in place (a test's guides).
    void setSource(std::unique_ptr<StyledSource> source) { source_ = std::move(source); }
    // The handlers' hold on the setting, the history and the Find.
    void setOn(bool on) { on_ = on; }
    StyledHistory &history() { return history_; }
    StyledFind &finder() { return find_; }

private:
    std::unique_ptr<StyledSource> source_;
    bool on_ = false;
    StyledHistory history_;
    StyledFind find_;
};

} // namespace glimmet
