#include "app/FileCommands.h"

#include "app/MainWindow.h"

namespace glimmet {

void fileMenuCommand(MainWindow &, int) {}

void newTextFile(MainWindow &) {}

void saveCommand(MainWindow &) {}

void saveAsCommand(MainWindow &) {}

void printCommand(MainWindow &) {}

} // namespace glimmet
