#include "app/Startup.h"

#include "app/MainWindow.h"

namespace glimmet {

void runLoadHandler(MainWindow &, const QString &) {}

} // namespace glimmet
