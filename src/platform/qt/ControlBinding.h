// The part every control binding shares: a control model's place, size,
// visibility and enabled state mirrored onto its widget.
#pragma once

#include "app/Controls.h"

class QWidget;

namespace glimmet::qt {

// Applies what `flags` names (ChangedGeometry, ChangedVisible,
// ChangedEnabled) from `control` to `widget`; geometry in twips becomes
// pixels (Twips.h), moved `shiftLeft` pixels left of where the model puts
// it (a link button on a page shifted sideways: PageReach.h).
void applyControl(const Control &control, QWidget *widget, unsigned flags, int shiftLeft = 0);

// Everything at once, for a widget just made.
constexpr unsigned kAllControlFlags = ChangedGeometry | ChangedVisible | ChangedEnabled;

} // namespace glimmet::qt
