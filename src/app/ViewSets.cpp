/*
 * Switches the visibility of menus and menu items on the window model, one function per view. Each
 * set writes only the items it names and leaves the rest as the previous set left them, so the
 * result can depend on which view came before. The text set turns back what applyPictureOptions
 * does to the Options and Edit menus.
 */
#include "app/ViewSets.h"

#include "app/MainWindowModel.h"

namespace glimmet {

namespace {

using F = FileItem;
using O = OptionsItem;

// Options Text Only to Hex and the first separator to Wrap Text: the text
// view's choices.
void setTextOptionsVisible(MainWindowModel &w, bool v)
{
    // Two separate ranges, so an item outside both keeps its visibility.
    w.mnuOptions.setItemsVisible(O::TextOnly, O::Hex, v);
    w.mnuOptions.setItemsVisible(O::Separator1, O::WrapText, v);
}

void applyPictureOptions(MainWindowModel &w)
{
    setTextOptionsVisible(w, false);
    w.mnuOptions.item(O::FitImage).setVisible(true);
    w.mnuEdit.setVisible(false);
}

} // namespace

void applyStartupPictureSet(MainWindowModel &w)
{
    w.mnuFile.setItemsVisible(F::Open, F::Separator3, false);
    applyPictureOptions(w);
}

void applyOpenPictureSet(MainWindowModel &w)
{
    w.mnuFile.setItemsVisible(F::Save, F::PrintSetup, false);
    applyPictureOptions(w);
}

void applyTextSet(MainWindowModel &w)
{
    w.mnuFile.setItemsVisible(F::NewTextFile, F::Separator3, true);
    setTextOptionsVisible(w, true);
    w.mnuOptions.item(O::FitImage).setVisible(false);
    w.mnuEdit.setVisible(true);
}

void applyGuideSet(MainWindowModel &w)
{
    w.mnuFile.setItemsVisible(F::Save, F::PrintSetup, false);
    w.mnuEdit.setVisible(false);
    w.mnuOptions.setItemsVisible(O::TextOnly, O::Separator4, false);
}

} // namespace glimmet
