// ReadSelLink: shows the history's current entry, a node of the open guide or another file.
#pragma once

namespace glimmet {

class MainWindow;

void readSelLink(MainWindow &w);

} // namespace glimmet
