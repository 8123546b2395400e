// The part every control binding shares: a control model's place, size,
// visibility and enabled state mirrored onto its widget.
#pragma once

#include "app/Controls.h"

class QWidget;

namespace glimmet::qt {

// Applies what `flags` names (ChangedGeometry, ChangedVisible,
// ChangedEnabled) from `control` to `widget`; geometry in twips becomes
// pixels (Twips.h), moved `shiftLeft` pixels left of where the model puts
// it (a link button on a page shifted sideways: PageReach.h). A covered
// widget stays hidden whatever its model says.
void applyControl(const Control &control, QWidget *widget, unsigned flags, int shiftLeft = 0);

// Covers `widget` (another view stands in its place: it hides) or uncovers
// it (it shows again as `control` says).
void setCovered(const Control &control, QWidget *widget, bool covered);

// Everything at once, for a widget just made.
constexpr unsigned kAllControlFlags = ChangedGeometry | ChangedVisible | ChangedEnabled;

} // namespace glimmet::qt
