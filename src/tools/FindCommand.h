// The Find dialog, FindFromTop and FindNext.
#pragma once

namespace glimmet {

class MainWindow;

void openFindDialog(MainWindow &w);
void closeFindDialog(MainWindow &w);
void findFromTop(MainWindow &w);
void findNext(MainWindow &w);
// Enter (13) in the search box runs Find; other keys are typing.
void searchBoxKeyDown(MainWindow &w, int keyCode);
// Esc (27) on the dialog window itself closes it.
void findWindowKeyDown(MainWindow &w, int keyCode);

} // namespace glimmet
