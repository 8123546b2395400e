// The Edit menu and the keys and mouse release that end the program (each
// through endByUser, which asks first about an unsaved change).
#pragma once

namespace glimmet {

class MainWindow;

// Runs the command of Edit item `index`: 0 Copy as text (tb's selected text,
// plain, to the clipboard; empty when nothing is selected), 1 Select all,
// 3 Find (opens the dialog), 4 Find Next; index 2 does nothing.
void editMenuCommand(MainWindow &w, int index);
// Key down in tb: Esc (27) ends the program, F3 (114) runs FindNext, other
// keys are the box's own.
void textBoxKeyDown(MainWindow &w, int keyCode);
// Mouse button released over tb: the right button (2) ends the program.
void textBoxMouseUp(MainWindow &w, int button);
// Key down on the main window itself: Esc (27) ends the program.
void windowKeyDown(MainWindow &w, int keyCode);

} // namespace glimmet
