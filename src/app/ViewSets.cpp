#include "app/ViewSets.h"

#include "app/MainWindow.h"

namespace glimmet {

namespace {

using F = FileItem;
using O = OptionsItem;

// Options Text Only to Hex and the first separator to Wrap Text: the text
// view's choices.
void setTextOptionsVisible(MainWindow &w, bool v)
{
    w.mnuOptions.setItemsVisible(O::TextOnly, O::Hex, v);
    w.mnuOptions.setItemsVisible(O::Separator1, O::WrapText, v);
}

void applyPictureOptions(MainWindow &w)
{
    setTextOptionsVisible(w, false);
    w.mnuOptions.item(O::FitImage).setVisible(true);
    w.mnuEdit.setVisible(false);
}

} // namespace

void applyStartupPictureSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(F::Open, F::Separator3, false);
    applyPictureOptions(w);
}

void applyOpenPictureSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(F::Save, F::PrintSetup, false);
    applyPictureOptions(w);
}

void applyTextSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(F::NewTextFile, F::Separator3, true);
    setTextOptionsVisible(w, true);
    w.mnuOptions.item(O::FitImage).setVisible(false);
    w.mnuEdit.setVisible(true);
}

void applyGuideSet(MainWindow &w)
{
    w.mnuFile.setItemsVisible(F::Save, F::PrintSetup, false);
    w.mnuEdit.setVisible(false);
    w.mnuOptions.setItemsVisible(O::TextOnly, O::Separator4, false);
}

} // namespace glimmet
