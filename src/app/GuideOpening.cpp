#include "app/GuideOpening.h"

#include "app/MainWindow.h"

namespace glimmet {

void openGuide(MainWindow &) {}

} // namespace glimmet
