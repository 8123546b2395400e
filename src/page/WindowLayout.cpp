#include "page/WindowLayout.h"

#include "app/MainWindow.h"

namespace glimmet {

void resizeHandler(MainWindow &) {}

void resizeGuideStuff(MainWindow &) {}

} // namespace glimmet
