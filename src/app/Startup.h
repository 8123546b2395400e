// The load handler: runs once, before the window is first shown.
#pragma once

#include <QString>

namespace glimmet {

class MainWindowModel;

// Prepares the state, takes the document path from the command line (the
// program's arguments joined by single blanks), dispatches on its kind and
// ends with RestorePlacement, the styled pages' setting,
// ApplyStartupTextStyle and, with that setting on, the path (as the command
// line gives it) shown styled when it is a guide.
void runLoadHandler(MainWindowModel &w, const QString &commandLine);

// The command line's path: a leading double quote, then one trailing blank,
// then a trailing double quote are removed, each test taking at most one
// character. Nothing else is touched.
QString cleanCommandLine(const QString &commandLine);

} // namespace glimmet
