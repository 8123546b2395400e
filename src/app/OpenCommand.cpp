#include "app/OpenCommand.h"

#include "app/MainWindow.h"

namespace glimmet {

void openCommand(MainWindow &) {}

} // namespace glimmet
