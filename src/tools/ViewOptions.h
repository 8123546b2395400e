// The Options menu's view commands and the start-up text style.
//
// The option state lives in the controls themselves: tb's font and right
// margin, the check marks of items 9 (wrap) and 10 (stretch), and Image1's
// stretch flag. No command sets or clears any other check mark.
#pragma once

#include <optional>

namespace glimmet {

class MainWindow;

// tb's right margin when no line wraps (twips).
constexpr float kNoWrapMargin = 2000000.0f;

// Runs the command of Options item `index`: 1 fixed-box view, 5, 6, 7 font
// sets, 9 wrap toggle, 10 picture stretch toggle, 14 save window position,
// 15 save window size; every other index does nothing.
void optionsMenuCommand(MainWindow &w, int index);
// tb starts as "Fixedsys", 9 points, character set 0, bold off, wrapping at
// 95 % of the window's outer width (the width after placement restored it).
void applyStartupTextStyle(MainWindow &w);
// 95 % of the window's outer width: W x 95 formed first, then / 100, stored
// single precision. Nothing when the product overflows single precision:
// the step that sets the margin then fails and the margin stays.
std::optional<float> wrapMargin(const MainWindow &w);

} // namespace glimmet
