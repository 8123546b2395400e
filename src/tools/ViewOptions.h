// The Options menu's view commands and the start-up text style.
//
// The option state lives in the controls themselves: tb's font and right
// margin, the check marks of Wrap Text and Fit image to window, and Image1's
// stretch flag; Styled guide pages keeps its setting in StyledPages. No
// command sets or clears any other check mark.
#pragma once

#include "app/MenuItems.h"

#include <optional>

namespace glimmet {

class MainWindowModel;

// Runs the command of Options `item`: Binary the fixed-box view, ANSI, ASCII
// and Variable char width the font sets, Wrap Text the wrap toggle, Fit
// image to window the picture stretch toggle, Save window position and Save
// window size; every other item does nothing (Styled guide pages is the
// window's, app/StyledCommands.h).
void optionsMenuCommand(MainWindowModel &w, OptionsItem item);
// tb starts as "Fixedsys", 9 points, character set 0, bold off, wrapping at
// 95 % of the window's outer width (the width after placement restored it).
void applyStartupTextStyle(MainWindowModel &w);
// 95 % of the window's outer width: W x 95 formed first, then / 100, stored
// single precision. Nothing when the product overflows single precision:
// the step that sets the margin then fails and the margin stays.
std::optional<float> wrapMargin(const MainWindowModel &w);

} // namespace glimmet
