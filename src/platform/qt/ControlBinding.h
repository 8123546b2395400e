// The part every control binding shares: a control model's place, size,
// visibility and enabled state mirrored onto its widget.
#pragma once

#include "app/Controls.h"

class QWidget;

namespace glimmet::qt {

// Applies what `flags` names (ChangedGeometry, ChangedVisible,
// ChangedEnabled) from `control` to `widget`; geometry in twips becomes
// pixels (Twips.h).
void applyControl(const Control &control, QWidget *widget, unsigned flags);

// Everything at once, for a widget just made.
constexpr unsigned kAllControlFlags = ChangedGeometry | ChangedVisible | ChangedEnabled;

} // namespace glimmet::qt
