// Fitting a window's placement to the screens, so that a placement read
// from the placement files cannot make the window unusable.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace glimmet::qt {

// The rectangle, in pixels of the virtual desktop, that a top-level window
// wanting `wanted` is given, for screens whose available areas are `areas`
// (none: only the least size is applied). `wanted` is the window's outer
// rectangle as the viewer counts it (menu bar included, window manager
// frame not), and so is the rectangle returned. `frame` is the window
// manager's frame around it, once the window has one (none before it is
// shown): the window is fitted with its frame. Rules, in order:
// - the size is at least `least` (what the menu bar needs), then at most the
//   available area of the screen the framed window lands on, less the
//   frame: the screen it overlaps most, or the nearest when it overlaps none;
// - the title area is the frame's top (its title bar) when the frame has
//   one, else the top `titleHeight` pixels across the window: when less
//   than a quarter of it lies on the screens, the window moves by the least
//   distance that puts it, framed, wholly onto that screen.
// A placement that already fits is returned unchanged.
QRect fitToScreens(const QRect &wanted, QSize least, const QList<QRect> &areas, int titleHeight,
                   const QMargins &frame = QMargins());

} // namespace glimmet::qt
