// The handlers of styled guide pages, on the state the window's model holds
// for them (MainWindowModel::styled, app/StyledPages.h).
//
// With the setting on, a file whose first line begins with "@database" is a
// guide whatever its name: started, opened, dropped or reached by a link it
// shows as a styled page. Every page shown goes into the styled history,
// except by Retrace and Forward, which move in it.
#pragma once

#include "app/MenuItems.h"
#include "app/StyledPages.h"

#include <QString>

namespace glimmet {

class MainWindowModel;

// The setting's file in AppPath.
extern const QString kStyledSettingFile;
// Shown, followed by the command, for a system, rx or rxs link.
extern const QString kNeverRunsCommands;

// At startup, right after the placement files: "1" in the setting's file is
// on; anything else, or no file, is off. Sets the item's check mark.
void restoreStyledSetting(MainWindowModel &w);
// The Options item: flips the setting and writes its file (a failed write
// shows the failed-save message). Switched on, the node the plain page shows
// of the guide it opened comes up styled (in the text view: the main node of
// the file held, when that is a guide); switched off on a node of that guide,
// the plain page goes to the same node. Any other page: the plain page shows
// what it showed before.
void toggleStyledPages(MainWindowModel &w);
// A document was started, opened or dropped and the plain side has shown it:
// with the setting on, a guide (by content) shows its main node styled;
// anything else ends the styled page.
void styledDocumentOpened(MainWindowModel &w, const QString &path);
// The plain side entered a text or picture view by a user's command: the
// styled page (if any) goes and the window's own caption and menus show.
void leaveStyledPage(MainWindowModel &w);
// A click on link `link` of the page on view; nothing is done when no
// styled page is on view or it has no such link.
void followStyledLink(MainWindowModel &w, int link);
// A click on a navigation button; a disabled one does nothing.
void navigateStyledPage(MainWindowModel &w, StyledNavButton button);
// An Edit menu command on the page on view: Copy as text, Select all, Find
// Next (the window opens the Find dialog itself).
void styledEditCommand(MainWindowModel &w, EditItem item);
// The Find dialog's Find on the page on view: searches the whole guide from
// the top of the node on view (the window then closes the dialog).
void styledFindFromTop(MainWindowModel &w);

} // namespace glimmet
