#include "tools/FindCommand.h"

#include "app/KeyCodes.h"
#include "app/MainWindowModel.h"
#include "tools/ToolWindows.h"

namespace glimmet {

namespace {

// The find call both searches make; lastfound always holds the next start.
// A start that is not a number counts as a failed call: p is 0.
qint64 findCall(MainWindowModel &w)
{
    bool ok = false;
    const qint64 start = w.vars.lastfound.toLongLong(&ok);
    if (!ok)
        return 0;
    return w.tb.find(w.vars.lastsearch, start, 0);
}

// A search the user cancelled (Esc in its progress) leaves the next start
// as it was, so that F3 takes it up again.
void storeNextStart(MainWindowModel &w, qint64 p)
{
    if (p < 0 && w.tb.lastFindCancelled())
        return;
    w.vars.lastfound = QString::number(p + 1);
}

} // namespace

void openFindDialog(MainWindowModel &w)
{
    if (!w.findDialog.open) {
        w.findDialog.searchbox.setText(QString());
        w.findDialog.open = true;
    }
    w.platform.windows.showFind();
}

void closeFindDialog(MainWindowModel &w)
{
    if (!w.findDialog.open)
        return;
    w.findDialog.open = false;
    w.platform.windows.closeFind();
}

void findFromTop(MainWindowModel &w)
{
    w.vars.lastsearch = w.findDialog.searchbox.text();
    w.vars.lastfound = QStringLiteral("0");
    storeNextStart(w, findCall(w));
    closeFindDialog(w);
}

void findNext(MainWindowModel &w)
{
    storeNextStart(w, findCall(w));
}

void searchBoxKeyDown(MainWindowModel &w, int keyCode)
{
    if (keyCode == kKeyEnter)
        w.findButtonClick();
}

void findWindowKeyDown(MainWindowModel &w, int keyCode)
{
    if (keyCode == kKeyEsc)
        closeFindDialog(w);
}

} // namespace glimmet
