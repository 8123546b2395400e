#include "tools/EditCommands.h"

#include "app/MainWindow.h"
#include "app/FileCommands.h"
#include "app/KeyCodes.h"
#include "tools/FindCommand.h"

namespace glimmet {

namespace {

void copyAsText(MainWindow &w)
{
    const QString text = w.tb.selText();
    w.platform.clipboard.setText(text);
}

void selectAll(MainWindow &w)
{
    w.tb.setSelStart(0);
    w.tb.setSelLength(w.tb.text().size());
}

} // namespace

void editMenuCommand(MainWindow &w, EditItem item)
{
    switch (item) {
    case EditItem::CopyAsText:
        copyAsText(w);
        break;
    case EditItem::SelectAll:
        selectAll(w);
        break;
    case EditItem::Find:
        openFindDialog(w);
        break;
    case EditItem::FindNext:
        w.FindNext();
        break;
    default:
        break;
    }
}

void textBoxKeyDown(MainWindow &w, int keyCode)
{
    if (keyCode == kKeyEsc)
        endByUser(w);
    else if (keyCode == kKeyF3)
        w.FindNext();
}

void textBoxMouseUp(MainWindow &w, int button)
{
    if (button == kRightButton)
        endByUser(w);
}

void windowKeyDown(MainWindow &w, int keyCode)
{
    if (keyCode == kKeyEsc)
        endByUser(w);
}

} // namespace glimmet
