// The Edit menu and the keys and mouse release that end the program (each
// through endByUser, which asks first about an unsaved change).
#pragma once

#include "app/MenuItems.h"

namespace glimmet {

class MainWindowModel;

// Runs the command of Edit `item`: Copy as text (tb's selected text, plain,
// to the clipboard; empty when nothing is selected), Select all, Find (opens
// the dialog), Find Next; the separator does nothing.
void editMenuCommand(MainWindowModel &w, EditItem item);
// Key down in tb (codes: app/KeyCodes.h): Esc ends the program, F3 runs
// FindNext, other keys are the box's own.
void textBoxKeyDown(MainWindowModel &w, int keyCode);
// Mouse button released over tb: the right button ends the program.
void textBoxMouseUp(MainWindowModel &w, int button);
// Key down on the main window itself: Esc ends the program.
void windowKeyDown(MainWindowModel &w, int keyCode);

} // namespace glimmet
