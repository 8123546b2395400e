// The Edit menu and the keys and mouse release that end the program.
#pragma once

namespace glimmet {

class MainWindow;

void editMenuCommand(MainWindow &w, int index);
void textBoxKeyDown(MainWindow &w, int keyCode);
void textBoxMouseUp(MainWindow &w, int button);
void windowKeyDown(MainWindow &w, int keyCode);

} // namespace glimmet
