// The Help menu: the About and Help windows, each modeless and open at most
// once; choosing an open one only brings it to the front; and the user
// guide, opened as File > Open opens a chosen file.
#pragma once

#include "app/MenuItems.h"

#include <QString>

namespace glimmet {

class MainWindowModel;
class Program;

// Runs the command of Help `item`: About, Help, User guide (nothing when
// the program has none); the separator does nothing.
void helpMenuCommand(MainWindowModel &w, HelpItem item);
// "Glimmet v" + major + "." + minor + revision, with nothing between minor
// and revision: 1.4.0 reads "Glimmet v1.40".
QString aboutVersionLine(const Program &program);

} // namespace glimmet
