// File > Open...: the file-open dialog and the dispatch on the chosen path.
//
// Unlike startup, the chosen path is taken as it stands, a cancel changes
// nothing, the guide test comes first, cursor files are texts, the history
// is not emptied, and a guide is laid out in the guide view at once.
#pragma once

#include <QString>

namespace glimmet {

class MainWindowModel;

// The open dialog's file types, in their order.
extern const QString kOpenFilter;

// Shows the open dialog, started in the folder of the document on view
// (openDialogStart), and opens the chosen path as openPath does.
void openCommand(MainWindowModel &w);

// The dispatch of Open for a path chosen another way (a file dropped on the
// window): `path` is shown exactly as if the open dialog had returned it. An
// empty path changes nothing, like a cancelled dialog. Before a guide or a
// text replaces a text with an unsaved change, the user is asked whether to
// save it (mayReplaceText); a cancel there changes nothing.
void openPath(MainWindowModel &w, const QString &path);

} // namespace glimmet
