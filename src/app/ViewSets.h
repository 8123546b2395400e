// The menu item sets each command applies when it enters a view.
#pragma once

namespace glimmet {

class MainWindowModel;

// Picture given on the command line: File Open to the last separator, the
// Edit menu, Options Text Only to Hex and the first separator to Wrap Text
// hidden; Fit image to window shown.
void applyStartupPictureSet(MainWindowModel &w);
// Picture chosen with Open: as above but File Save to Print Setup only.
void applyOpenPictureSet(MainWindowModel &w);
// Text (Open, New text file): File New text file to the last separator, the
// Edit menu, Options Text Only to Hex and the first separator to Wrap Text
// shown; Fit image to window hidden.
void applyTextSet(MainWindowModel &w);
// Guide view (ResizeGuideStuff): File Save to Print Setup, the Edit menu,
// Options Text Only to the separator before Save window position hidden.
void applyGuideSet(MainWindowModel &w);

} // namespace glimmet
