// Link buttons and the navigation bar: moving in the history `List1`.
//
// The history only grows: every followed link and every Main click appends
// an entry at the end, Back and Forward move the current position, and each
// of them ends by running ReadSelLink, which renders the current entry anew.
#pragma once

namespace glimmet {

class MainWindowModel;

// A click on link button `index` (0 to 159; any other index does nothing).
// An empty slot target does nothing. Otherwise the reference "@NODE " +
// target is followed when the guide text in tb holds it or its quoted form
// (letter case ignored); else a target holding "/" is followed as it stands,
// and a target that is more than a node name (quoted, with a line number, or
// with blanks before it) is followed as "@NODE " + its bare name, taken after
// its leading blanks, when tb holds that in either form.
// Anything else shows "Link does not exist!" and changes nothing.
void followLink(MainWindowModel &w, int index);
// Appends a copy of the first entry, makes it current and shows it.
void goMain(MainWindowModel &w);
// One entry back (not before the first), then shows the current entry.
void goBack(MainWindowModel &w);
// One entry forward (not past the last), then shows the current entry.
void goForward(MainWindowModel &w);

} // namespace glimmet
