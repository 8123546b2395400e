// The Find dialog, FindFromTop and FindNext.
//
// The search text and the next start position live in the hidden labels
// lastsearch and lastfound (decimal text, "0" at start), so they outlive the
// dialog. Each search is tb's find with options 0: letter case ignored, the
// match selected; lastfound then holds the match position + 1, or "0" when
// nothing was found, so F3 finds overlapping matches and wraps to the top.
// Positions are full 64-bit values. Nothing is ever reported.
#pragma once

namespace glimmet {

class MainWindowModel;

// Opens the dialog with an empty search box, or brings an open one to the
// front unchanged.
void openFindDialog(MainWindowModel &w);
// Closes and discards the dialog; does nothing while it is closed.
void closeFindDialog(MainWindowModel &w);
// Searches for the search box's text from the top, then closes the dialog.
void findFromTop(MainWindowModel &w);
// Searches for lastsearch again from lastfound.
void findNext(MainWindowModel &w);
// Enter (13) in the search box runs Find; other keys are typing.
void searchBoxKeyDown(MainWindowModel &w, int keyCode);
// Esc (27) on the dialog window itself closes it.
void findWindowKeyDown(MainWindowModel &w, int keyCode);

} // namespace glimmet
