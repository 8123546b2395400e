#include "app/ViewSets.h"

#include "app/MainWindow.h"

namespace glimmet {

namespace {

// Options items 0, 1, 2 and 4 to 9: the text view's choices.
void setTextOptionsVisible(MainWindow &w, bool v)
{
    w.mnuOptions.setItemsVisible(0, 2, v);
    w.mnuOptions.setItemsVisible(4, 9, v);
}

void applyPictureOptions(MainWindow &w)
{
    setTextOptionsVisible(w, false);
    w.mnuOptions.item(10).setVisible(true);
    w.mnuEdit.setVisible(false);
}

} // namespace

void applyStartupPictureSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(2, 8, false);
    applyPictureOptions(w);
}

void applyOpenPictureSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(3, 7, false);
    applyPictureOptions(w);
}

void applyTextSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(0, 8, true);
    setTextOptionsVisible(w, true);
    w.mnuOptions.item(10).setVisible(false);
    w.mnuEdit.setVisible(true);
}

void applyGuideSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(3, 7, false);
    w.mnuEdit.setVisible(false);
    w.mnuOptions.setItemsVisible(0, 13, false);
}

} // namespace glimmet
