/*
 * Builds the icon from compiled-in XPM data; QPixmap needs a QGuiApplication first.
 */
#include "platform/qt/ProgramIcon.h"

#include <QPixmap>

#include "platform/qt/glimmet_icon.xpm"

namespace glimmet::qt {

QIcon programIcon()
{
    return QIcon(QPixmap(glimmet_icon_xpm));
}

} // namespace glimmet::qt
