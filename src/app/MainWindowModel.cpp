/*
 * Builds the window's starting state, before any document is loaded, and ends the program once.
 * The constructor creates the history and the secondary windows' models, binds references to them,
 * then hides and places the controls for the views to show later. endProgram() sets the flag that
 * the event handlers test.
 */
#include "app/MainWindowModel.h"

#include "app/Titles.h"
#include "page/History.h"
#include "tools/ToolWindows.h"

namespace glimmet {

namespace {

void place(Control &c, float left, float top, float width, float height)
{
    c.setLeft(left);
    c.setTop(top);
    c.setWidth(width);
    c.setHeight(height);
}

} // namespace

// List1, findDialog, aboutWindow and helpWindow refer to objects held by the four owning pointers.
// Members are initialised in the order of their declaration, so the owners must stay declared
// before these references.
MainWindowModel::MainWindowModel(Platform &p)
    : history_(std::make_unique<History>()),
      findDialog_(std::make_unique<FindDialogModel>()),
      aboutWindow_(std::make_unique<AboutWindowModel>()),
      helpWindow_(std::make_unique<HelpWindowModel>()),
      platform(p),
      List1(*history_),
      window(p.program.frameWidth(), p.program.frameHeight()),
      mnuFile(makeFileMenu()),
      mnuEdit(makeEditMenu()),
      mnuOptions(makeOptionsMenu()),
      mnuHelp(makeHelpMenu()),
      styled(makeStyledSource(p.store)),
      findDialog(*findDialog_),
      aboutWindow(*aboutWindow_),
      helpWindow(*helpWindow_)
{
    // The window as designed.
    window.setScaleSize(11835, 8805);
    window.setCaption(designCaption(platform.program));

    Label1.setVisible(false);
    Label2.setVisible(false);
    Label2.setCaption(QStringLiteral("Label2"));
    place(Label2, 3420, 630, 3435, 2580);
    sb.setVisible(false);
    sb.setWidth(255);
    Frame1.setVisible(false);
    Image1.setVisible(false);
    Image2.setVisible(false);
    Frame2.setVisible(false);
    Frame2.setHeight(kNavBarHeight);
    Command4.setCaption(QStringLiteral("Main"));
    // The three buttons stand in a row 15 units apart: Main ends at 975 and Back starts at 990,
    // Back ends at 1965 and Forward starts at 1980.
    place(Command4, 0, 75, 975, 285);
    Command1.setCaption(QStringLiteral("Back"));
    place(Command1, 990, 75, 975, 285);
    Command2.setCaption(QStringLiteral("Forward"));
    place(Command2, 1980, 75, 960, 285);
    for (Button &b : CmdBtn) {
        b.setVisible(false);
        b.setHeight(kPageLineHeight);
    }
    for (TextBox *holder : {&leftpos, &toppos, &widthsize, &heightsize})
        holder->setVisible(false);
    mnuHelp.item(HelpItem::UserGuide).setEnabled(!platform.program.userGuide().isEmpty());
}

MainWindowModel::~MainWindowModel() = default;

void MainWindowModel::endProgram()
{
    if (ended_)
        return;
    // Set before the platform is told, so an event raised while it ends the program already finds
    // ended() true.
    ended_ = true;
    findDialog.open = false;
    aboutWindow.open = false;
    helpWindow.open = false;
    platform.program.end();
}

} // namespace glimmet
