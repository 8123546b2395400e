// Link buttons and the navigation bar: moving in the history.
#pragma once

namespace glimmet {

class MainWindow;

void followLink(MainWindow &w, int index);
void goMain(MainWindow &w);
void goBack(MainWindow &w);
void goForward(MainWindow &w);

} // namespace glimmet
