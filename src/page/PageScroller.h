// Emptying the page, the scroll range, and the scroll bar's change handler.
#pragma once

namespace glimmet {

class MainWindow;

void clearContents(MainWindow &w);
void updateScroller(MainWindow &w);
void scrollChanged(MainWindow &w);

} // namespace glimmet
