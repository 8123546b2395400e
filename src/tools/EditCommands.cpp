#include "tools/EditCommands.h"

#include "app/KeyCodes.h"
#include "app/MainWindowModel.h"
#include "tools/FindCommand.h"

namespace glimmet {

namespace {

// The selection goes to the clipboard as a copy in spans: a platform may
// make the text only when it is pasted.
void copyAsText(MainWindowModel &w)
{
    w.platform.clipboard.setTextSpans(w.tb.snapshot(w.tb.selStart(), w.tb.selLength()));
}

// Waits for the whole text; cancelled, the selection stays as it was.
void selectAll(MainWindowModel &w)
{
    if (!w.tb.ensureIndexed())
        return;
    w.tb.setSelStart(0);
    w.tb.setSelLength(w.tb.length());
}

} // namespace

void editMenuCommand(MainWindowModel &w, EditItem item)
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

void textBoxKeyDown(MainWindowModel &w, int keyCode)
{
    if (keyCode == kKeyEsc)
        w.EndByUser();
    else if (keyCode == kKeyF3)
        w.FindNext();
}

void textBoxMouseUp(MainWindowModel &w, int button)
{
    if (button == kRightButton)
        w.EndByUser();
}

void windowKeyDown(MainWindowModel &w, int keyCode)
{
    if (keyCode == kKeyEsc)
        w.EndByUser();
}

} // namespace glimmet
