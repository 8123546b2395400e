// The program's icon, shown by every window: 32 x 32 pixels in 16 colours
// (glimmet_icon.xpm, drawn by make_icon.py).
#pragma once

#include <QIcon>

namespace glimmet::qt {

QIcon programIcon();

} // namespace glimmet::qt
