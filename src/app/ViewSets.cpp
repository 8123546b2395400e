#include "app/ViewSets.h"

#include "app/MainWindow.h"

namespace glimmet {

void applyStartupPictureSet(MainWindow &) {}

void applyOpenPictureSet(MainWindow &) {}

void applyTextSet(MainWindow &) {}

void applyGuideSet(MainWindow &) {}

} // namespace glimmet
