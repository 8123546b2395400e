// The Help menu: the About and Help windows, each modeless and open at most
// once; choosing an open one only brings it to the front.
#pragma once

#include <QString>

namespace glimmet {

class MainWindow;
class Program;

// Runs the command of Help item `index`: 0 About, 2 Help; others do nothing.
void helpMenuCommand(MainWindow &w, int index);
// "Glimmet v" + major + "." + minor + revision, with nothing between minor
// and revision: 1.4.0 reads "Glimmet v1.40".
QString aboutVersionLine(const Program &program);

} // namespace glimmet
