// Models of the viewer's secondary windows: the Find dialog, the About
// window and the Help window. Each exists only while it is open; the models
// keep what the windows show and the platform draws them.
#pragma once

#include "app/Controls.h"
#include "app/TextBox.h"

#include <QString>

namespace glimmet {

// The Find dialog "Glimmet v1.0 - Find:", modeless, fixed size.
struct FindDialogModel {
    bool open = false;
    TextBox searchbox; // one text line high; empty when the dialog opens
};

// The About window "About Glimmet:".
struct AboutWindowModel {
    bool open = false;
    Label versionLine; // `Label2` of the window: set when the window loads
};

// The Help window "You need help because...... ?".
struct HelpWindowModel {
    bool open = false;
};

} // namespace glimmet
