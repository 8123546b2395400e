#include "tools/Placement.h"

#include "app/MainWindow.h"

namespace glimmet {

void restorePlacement(MainWindow &) {}

void saveWindowPosition(MainWindow &) {}

void saveWindowSize(MainWindow &) {}

} // namespace glimmet
