#include "tools/EditCommands.h"

#include "app/MainWindow.h"

namespace glimmet {

void editMenuCommand(MainWindow &, int) {}

void textBoxKeyDown(MainWindow &, int) {}

void textBoxMouseUp(MainWindow &, int) {}

void windowKeyDown(MainWindow &, int) {}

} // namespace glimmet
