// Windows virtual-key codes for Qt keys: the viewer's handlers take the key
// codes of the toolkit it was designed on (app/KeyCodes.h names the ones
// the viewer acts on: Esc 27, Enter 13, F3 114, ...).
#pragma once

namespace glimmet::qt {

// The key code of a Qt::Key, or 0 for a key that has none.
int windowsKeyCode(int qtKey);

// The button code of a Qt::MouseButton: left 1, right 2, middle 4; 0 otherwise.
int windowsButtonCode(int qtButton);

} // namespace glimmet::qt
