#include "tools/ViewOptions.h"

#include "app/MainWindow.h"

namespace glimmet {

void optionsMenuCommand(MainWindow &, int) {}

void applyStartupTextStyle(MainWindow &) {}

} // namespace glimmet
