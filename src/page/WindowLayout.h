// The resize handler and the guide view's layout.
#pragma once

namespace glimmet {

class MainWindow;

void resizeHandler(MainWindow &w);
void resizeGuideStuff(MainWindow &w);

} // namespace glimmet
