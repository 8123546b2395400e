// The Help menu: the About and Help windows.
#pragma once

namespace glimmet {

class MainWindow;

void helpMenuCommand(MainWindow &w, int index);

} // namespace glimmet
