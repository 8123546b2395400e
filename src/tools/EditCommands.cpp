#include "tools/EditCommands.h"

#include "app/MainWindow.h"
#include "app/FileCommands.h"
#include "tools/FindCommand.h"

namespace glimmet {

namespace {

constexpr int kEsc = 27;
constexpr int kF3 = 114;
constexpr int kRightButton = 2;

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

void editMenuCommand(MainWindow &w, int index)
{
    switch (index) {
    case 0:
        copyAsText(w);
        break;
    case 1:
        selectAll(w);
        break;
    case 3:
        openFindDialog(w);
        break;
    case 4:
        w.FindNext();
        break;
    default:
        break;
    }
}

void textBoxKeyDown(MainWindow &w, int keyCode)
{
    if (keyCode == kEsc)
        endByUser(w);
    else if (keyCode == kF3)
        w.FindNext();
}

void textBoxMouseUp(MainWindow &w, int button)
{
    if (button == kRightButton)
        endByUser(w);
}

void windowKeyDown(MainWindow &w, int keyCode)
{
    if (keyCode == kEsc)
        endByUser(w);
}

} // namespace glimmet
