// The four window placement files in the program's folder.
#pragma once

namespace glimmet {

class MainWindow;

void restorePlacement(MainWindow &w);
void saveWindowPosition(MainWindow &w);
void saveWindowSize(MainWindow &w);

} // namespace glimmet
