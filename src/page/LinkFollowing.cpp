#include "page/LinkFollowing.h"

#include "app/MainWindow.h"

namespace glimmet {

void followLink(MainWindow &, int) {}

void goMain(MainWindow &) {}

void goBack(MainWindow &) {}

void goForward(MainWindow &) {}

} // namespace glimmet
