// Emptying the page, the scroll range, and the scroll bar's change handler.
//
// The page is one tall label, Label1, with the link buttons CmdBtn(0..159)
// over it; the scroll bar `sb` counts page lines (240 twips each) scrolled
// past the top. Offsets are 32-bit twips, so the page follows the bar at
// every position.
#pragma once

namespace glimmet {

class MainWindowModel;

// Empties the page text and every link slot, hides and uncaptions every
// link button, sets the scroll maximum to 0 (returning the page to its top),
// cycles sb (hide, disable, enable, show), resets vislines, linecount and
// linkcount, hides tb and shows Label1.
void clearContents(MainWindowModel &w);
// vislines = whole page lines in sb's height; sb's maximum = the lines of
// the page below a full view (linecount - vislines, at least 0).
void updateScroller(MainWindowModel &w);
// Moves Label1 and all 160 buttons up by 240 twips per scroll position.
void scrollChanged(MainWindowModel &w);

} // namespace glimmet
