// Opening a guide, at startup or with the Open command.
#pragma once

namespace glimmet {

class MainWindowModel;

// Precondition: docfile holds the guide's path and tb its text. Sets
// guidefile and guidedir, appends the main-node reference to the history and
// presses Main, which shows the main node.
void openGuide(MainWindowModel &w);

} // namespace glimmet
