// The File menu: New text file, Save, Save As, Print, Quit (Open: OpenCommand).
#pragma once

namespace glimmet {

class MainWindow;

// Runs the command of File item `index`; separators and Print Setup do nothing.
void fileMenuCommand(MainWindow &w, int index);
void newTextFile(MainWindow &w);
void saveCommand(MainWindow &w);
void saveAsCommand(MainWindow &w);
void printCommand(MainWindow &w);

} // namespace glimmet
