#include "tools/AboutHelp.h"

#include "app/MainWindow.h"

namespace glimmet {

void helpMenuCommand(MainWindow &, int) {}

} // namespace glimmet
