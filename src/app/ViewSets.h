// The menu item sets each command applies when it enters a view.
#pragma once

namespace glimmet {

class MainWindow;

// Picture given on the command line: File 2-8, Edit menu, Options 0-2 and 4-9 hidden; Options 10 shown.
void applyStartupPictureSet(MainWindow &w);
// Picture chosen with Open: as above but File 3-7 only.
void applyOpenPictureSet(MainWindow &w);
// Text (Open, New text file): File 0-8, Edit menu, Options 0-2 and 4-9 shown; Options 10 hidden.
void applyTextSet(MainWindow &w);
// Guide view (ResizeGuideStuff): File 3-7, Edit menu, Options 0-13 hidden.
void applyGuideSet(MainWindow &w);

} // namespace glimmet
