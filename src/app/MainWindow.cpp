#include "app/MainWindow.h"

#include "page/History.h"
#include "tools/ToolWindows.h"

#include "app/FileCommands.h"
#include "app/MenuItems.h"
#include "app/NodeLookup.h"
#include "app/OpenCommand.h"
#include "app/Titles.h"
#include "app/Startup.h"
#include "page/LinkFollowing.h"
#include "page/PageScroller.h"
#include "page/WindowLayout.h"
#include "tools/AboutHelp.h"
#include "tools/EditCommands.h"
#include "tools/FindCommand.h"
#include "tools/Placement.h"
#include "tools/ViewOptions.h"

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

MainWindow::MainWindow(Platform &p)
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

    sb.onChange = [this] { sbChange(); };
    window.onResize = [this] { resize(); };
    tb.onKeyDown = [this](int key) { tbKeyDown(key); };
    tb.onMouseUp = [this](int button) { tbMouseUp(button); };
    findDialog.searchbox.onKeyDown = [this](int key) { findSearchKeyDown(key); };
}

MainWindow::~MainWindow() = default;

// Every handler is guarded: after the program has ended nothing runs.
#define GLIMMET_HANDLER_GUARD \
    if (ended_)               \
    return

void MainWindow::load(const QString &commandLine)
{
    GLIMMET_HANDLER_GUARD;
    runLoadHandler(*this, commandLine);
}

void MainWindow::show()
{
    GLIMMET_HANDLER_GUARD;
    resize();
}

void MainWindow::resize()
{
    GLIMMET_HANDLER_GUARD;
    resizeHandler(*this);
}

void MainWindow::unload()
{
    GLIMMET_HANDLER_GUARD;
    endByUser(*this);
}

void MainWindow::fileMenuClick(FileItem item)
{
    GLIMMET_HANDLER_GUARD;
    fileMenuCommand(*this, item);
}

void MainWindow::editMenuClick(EditItem item)
{
    GLIMMET_HANDLER_GUARD;
    if (styled.onView())
        styled.editCommand(*this, item);
    else
        editMenuCommand(*this, item);
}

void MainWindow::optionsMenuClick(OptionsItem item)
{
    GLIMMET_HANDLER_GUARD;
    optionsMenuCommand(*this, item);
}

void MainWindow::helpMenuClick(HelpItem item)
{
    GLIMMET_HANDLER_GUARD;
    helpMenuCommand(*this, item);
}

void MainWindow::formKeyDown(int keyCode)
{
    GLIMMET_HANDLER_GUARD;
    windowKeyDown(*this, keyCode);
}

void MainWindow::tbKeyDown(int keyCode)
{
    GLIMMET_HANDLER_GUARD;
    textBoxKeyDown(*this, keyCode);
}

void MainWindow::tbMouseUp(int button)
{
    GLIMMET_HANDLER_GUARD;
    textBoxMouseUp(*this, button);
}

void MainWindow::sbChange()
{
    GLIMMET_HANDLER_GUARD;
    scrollChanged(*this);
}

void MainWindow::linkButtonClick(int index)
{
    GLIMMET_HANDLER_GUARD;
    followLink(*this, index);
}

void MainWindow::mainClick()
{
    GLIMMET_HANDLER_GUARD;
    goMain(*this);
}

void MainWindow::backClick()
{
    GLIMMET_HANDLER_GUARD;
    goBack(*this);
}

void MainWindow::forwardClick()
{
    GLIMMET_HANDLER_GUARD;
    goForward(*this);
}

void MainWindow::styledLinkClick(int index)
{
    GLIMMET_HANDLER_GUARD;
    styled.followLink(*this, index);
}

void MainWindow::styledNavClick(StyledNavButton button)
{
    GLIMMET_HANDLER_GUARD;
    styled.navigate(*this, button);
}

void MainWindow::fileDropped(const QString &path)
{
    GLIMMET_HANDLER_GUARD;
    openPath(*this, path);
}

void MainWindow::findButtonClick()
{
    GLIMMET_HANDLER_GUARD;
    if (styled.onView())
        styled.findFromTop(*this);
    else
        FindFromTop();
}

void MainWindow::findCancelClick()
{
    GLIMMET_HANDLER_GUARD;
    closeFindDialog(*this);
}

void MainWindow::findSearchKeyDown(int keyCode)
{
    GLIMMET_HANDLER_GUARD;
    searchBoxKeyDown(*this, keyCode);
}

void MainWindow::findFormKeyDown(int keyCode)
{
    GLIMMET_HANDLER_GUARD;
    findWindowKeyDown(*this, keyCode);
}

void MainWindow::findClosed()
{
    GLIMMET_HANDLER_GUARD;
    findDialog.open = false;
}

void MainWindow::aboutClosed()
{
    GLIMMET_HANDLER_GUARD;
    aboutWindow.open = false;
    aboutWindow.versionLine.setCaption(QString());
}

void MainWindow::helpClosed()
{
    GLIMMET_HANDLER_GUARD;
    helpWindow.open = false;
}

bool MainWindow::shortcut(const QString &keySequence)
{
    if (ended_)
        return false;
    for (Menu *menu : {&mnuFile, &mnuEdit, &mnuOptions, &mnuHelp}) {
        for (int i = 0; i < menu->count(); ++i) {
            const MenuItem &item = menu->item(i);
            if (item.shortcut().compare(keySequence, Qt::CaseInsensitive) != 0)
                continue;
            // A hidden item, or an item of a hidden menu, cannot be chosen.
            if (!menu->visible() || !item.visible() || !item.enabled())
                return false;
            if (menu == &mnuFile)
                fileMenuClick(FileItem(i));
            else if (menu == &mnuEdit)
                editMenuClick(EditItem(i));
            else if (menu == &mnuOptions)
                optionsMenuClick(OptionsItem(i));
            else
                helpMenuClick(HelpItem(i));
            return true;
        }
    }
    return false;
}

void MainWindow::ReadSelLink() { readSelLink(*this); }
void MainWindow::ClearContents() { clearContents(*this); }
void MainWindow::UpdateScroller() { updateScroller(*this); }
void MainWindow::ResizeGuideStuff() { resizeGuideStuff(*this); }
void MainWindow::RestorePlacement() { restorePlacement(*this); }
void MainWindow::ApplyStartupTextStyle() { applyStartupTextStyle(*this); }
void MainWindow::FindFromTop() { findFromTop(*this); }
void MainWindow::FindNext() { findNext(*this); }
void MainWindow::SaveWindowPosition() { saveWindowPosition(*this); }
void MainWindow::SaveWindowSize() { saveWindowSize(*this); }
void MainWindow::NewTextFile() { newTextFile(*this); }

void MainWindow::endProgram()
{
    if (ended_)
        return;
    ended_ = true;
    findDialog.open = false;
    aboutWindow.open = false;
    helpWindow.open = false;
    platform.program.end();
}

} // namespace glimmet
