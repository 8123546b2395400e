#include "page/PageScroller.h"

#include "app/MainWindow.h"

namespace glimmet {

void clearContents(MainWindow &) {}

void updateScroller(MainWindow &) {}

void scrollChanged(MainWindow &) {}

} // namespace glimmet
