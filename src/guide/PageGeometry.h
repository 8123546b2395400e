// The geometry of a guide page, in twips: where the page rendering places
// each link button, how far the page scrolls per line, and how many buttons
// a page has. The window (app/), the page display and scrolling (page/), the
// desktop binding and the tests all take these from here.
#pragma once

namespace glimmet {

// Link buttons of a page, and link slots: CmdBtn(0..159), linkslots(0..159).
constexpr int kLinkButtons = 160;
// A page line, and so a link button, is this high; the page scrolls by it.
constexpr float kPageLineHeight = 240;
// A character of the measure text is this wide: a link button's left is
// this many twips per character met on its line before it.
constexpr double kCharacterWidth = 97.5;
// The navigation bar's height as designed (Frame2).
constexpr float kNavBarHeight = 485;

// The page origin, the top of page line 0 at scroll position 0, below a
// navigation bar `navBarHeight` twips high; line k starts at the origin +
// kPageLineHeight x k.
constexpr float pageOrigin(float navBarHeight)
{
    return navBarHeight - 60 + 50;
}
// The page origin below the navigation bar as designed: 475.
constexpr float kPageOrigin = pageOrigin(kNavBarHeight);

} // namespace glimmet
