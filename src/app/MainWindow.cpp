/*
 * Takes the events of the menus, keys, buttons and secondary windows and passes them to free
 * functions that work on this object as a MainWindowModel. The event handlers test ended() first,
 * so an event that arrives late changes nothing. The capitalised operations near the end are the
 * way back: code that knows only the base class calls them as virtual functions, as
 * fileMenuCommand does with NewTextFile().
 */
#include "app/MainWindow.h"

#include "tools/ToolWindows.h"

#include "app/FileCommands.h"
#include "app/MenuItems.h"
#include "app/NodeLookup.h"
#include "app/OpenCommand.h"
#include "app/Startup.h"
#include "app/StyledCommands.h"
#include "page/LinkFollowing.h"
#include "page/PageScroller.h"
#include "page/WindowLayout.h"
#include "tools/AboutHelp.h"
#include "tools/EditCommands.h"
#include "tools/FindCommand.h"
#include "tools/Placement.h"
#include "tools/ViewOptions.h"

namespace glimmet {

// The base constructor has set up the controls before the callbacks are assigned here, so the
// starting values it gives them run no handler of this class. The callbacks capture this, so the
// window must stay at one address while its controls can fire.
MainWindow::MainWindow(Platform &p)
    : MainWindowModel(p)
{
    sb.onChange = [this] { sbChange(); };
    window.onResize = [this] { resize(); };
    tb.onKeyDown = [this](int key) { tbKeyDown(key); };
    tb.onMouseUp = [this](int button) { tbMouseUp(button); };
    findDialog.searchbox.onKeyDown = [this](int key) { findSearchKeyDown(key); };
}

MainWindow::~MainWindow() = default;

// Every handler is guarded: after the program has ended nothing runs.
#define GLIMMET_HANDLER_GUARD \
    if (ended())              \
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

// Runs both from show() and through window.onResize, so the first layout and later ones take the
// same path.
void MainWindow::resize()
{
    GLIMMET_HANDLER_GUARD;
    resizeHandler(*this);
}

// A Cancel in endByUser returns without ending anything, and the window then has to stay open.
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
    if (!styled.onView())
        editMenuCommand(*this, item);
    else if (item == EditItem::Find)
        openFindDialog(*this); // the same dialog; its Find searches the guide
    else
        styledEditCommand(*this, item);
}

void MainWindow::optionsMenuClick(OptionsItem item)
{
    GLIMMET_HANDLER_GUARD;
    // This item is taken out here because it switches the kind of page; optionsMenuCommand gets
    // the other items.
    if (item == OptionsItem::StyledPages)
        toggleStyledPages(*this);
    else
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
    followStyledLink(*this, index);
}

void MainWindow::styledNavClick(StyledNavButton button)
{
    GLIMMET_HANDLER_GUARD;
    navigateStyledPage(*this, button);
}

void MainWindow::fileDropped(const QString &path)
{
    GLIMMET_HANDLER_GUARD;
    openPath(*this, path);
}

void MainWindow::windowActivated()
{
    GLIMMET_HANDLER_GUARD;
    checkTextSource(*this);
}

// The plain search goes through FindFromTop() so that the text's file is checked before tb is
// read. The styled search closes the dialog afterwards whether or not it found a match.
void MainWindow::findButtonClick()
{
    GLIMMET_HANDLER_GUARD;
    if (!styled.onView()) {
        FindFromTop();
        return;
    }
    styledFindFromTop(*this);
    closeFindDialog(*this);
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

// Looks through the menus in the order File, Edit, Options, Help, and the first item with this
// key, letter case ignored, decides the result. If that item cannot be chosen the search stops
// with false, even if a later item has the same key. True means that the key was taken, not that
// the command succeeded.
bool MainWindow::shortcut(const QString &keySequence)
{
    // The guard macro returns no value, so this function tests ended() itself.
    if (ended())
        return false;
    for (Menu *menu : {&mnuFile, &mnuEdit, &mnuOptions, &mnuHelp}) {
        for (int i = 0; i < menu->count(); ++i) {
            const MenuItem &item = menu->item(i);
            if (item.shortcut().compare(keySequence, Qt::CaseInsensitive) != 0)
                continue;
            // A hidden item, or an item of a hidden menu, cannot be chosen.
            if (!menu->visible() || !item.visible() || !item.enabled())
                return false;
            // The position in the menu is cast straight to the item's enum, so position 2 in
            // mnuEdit runs EditItem(2). The order of a menu table and the values of its enum must
            // therefore stay in step.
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

// These operations forward without testing ended(), unlike the event handlers above.
void MainWindow::ReadSelLink() { readSelLink(*this); }
void MainWindow::ClearContents() { clearContents(*this); }
void MainWindow::UpdateScroller() { updateScroller(*this); }
void MainWindow::ResizeGuideStuff() { resizeGuideStuff(*this); }
void MainWindow::RestorePlacement() { restorePlacement(*this); }
void MainWindow::ApplyStartupTextStyle() { applyStartupTextStyle(*this); }
// A search reads the text: a file that changed under it is let go first.
void MainWindow::FindFromTop()
{
    checkTextSource(*this);
    findFromTop(*this);
}

void MainWindow::FindNext()
{
    // Checked again for a repeated search, since the file may have changed after the previous one.
    checkTextSource(*this);
    findNext(*this);
}

void MainWindow::SaveWindowPosition() { saveWindowPosition(*this); }
void MainWindow::SaveWindowSize() { saveWindowSize(*this); }
// Replaces the text without asking about an unsaved change; the caller asks first, as
// fileMenuCommand does with mayReplaceText.
void MainWindow::NewTextFile() { newTextFile(*this); }
void MainWindow::EndByUser() { endByUser(*this); }
void MainWindow::OpenPath(const QString &path) { openPath(*this, path); }

} // namespace glimmet
