// The Options menu's view commands and the start-up text style.
#pragma once

namespace glimmet {

class MainWindow;

void optionsMenuCommand(MainWindow &w, int index);
void applyStartupTextStyle(MainWindow &w);

} // namespace glimmet
