#include "tools/FindCommand.h"

#include "app/MainWindow.h"

namespace glimmet {

void openFindDialog(MainWindow &) {}

void closeFindDialog(MainWindow &) {}

void findFromTop(MainWindow &) {}

void findNext(MainWindow &) {}

void searchBoxKeyDown(MainWindow &, int) {}

void findWindowKeyDown(MainWindow &, int) {}

} // namespace glimmet
