/*
 * Runs the Help menu's choices by updating the window models and then asking the platform to show
 * them, or by opening the guide's path.
 */
#include "tools/AboutHelp.h"

#include "app/MainWindowModel.h"
#include "tools/ToolWindows.h"

namespace glimmet {

namespace {

// The version line is set each time the window loads, that is, opens.
void showAbout(MainWindowModel &w)
{
    // An open window keeps its caption; a closed one gets flag and caption before showAbout, so
    // the platform has a filled model to draw.
    if (!w.aboutWindow.open) {
        w.aboutWindow.open = true;
        w.aboutWindow.versionLine.setCaption(aboutVersionLine(w.platform.program));
    }
    w.platform.windows.showAbout();
}

void showHelp(MainWindowModel &w)
{
    w.helpWindow.open = true;
    w.platform.windows.showHelp();
}

} // namespace

QString aboutVersionLine(const Program &program)
{
    // Numbers are not padded: major 2, minor 5, revision 10 give "Glimmet v2.510".
    return QStringLiteral("Glimmet v") + QString::number(program.versionMajor()) + QLatin1Char('.') +
           QString::number(program.versionMinor()) + QString::number(program.versionRevision());
}

void helpMenuCommand(MainWindowModel &w, HelpItem item)
{
    if (item == HelpItem::About)
        showAbout(w);
    else if (item == HelpItem::Help)
        showHelp(w);
    else if (item == HelpItem::UserGuide)
        w.OpenPath(w.platform.program.userGuide()); // "" changes nothing

}

} // namespace glimmet
