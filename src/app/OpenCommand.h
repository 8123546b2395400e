// File > Open...: the file-open dialog and the dispatch on the chosen path.
#pragma once

namespace glimmet {

class MainWindow;

void openCommand(MainWindow &w);

} // namespace glimmet
