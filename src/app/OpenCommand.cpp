#include "app/OpenCommand.h"

#include "app/DocumentViews.h"
#include "app/FileCommands.h"
#include "app/GuideOpening.h"
#include "app/MainWindowModel.h"
#include "app/StyledCommands.h"
#include "app/Titles.h"
#include "app/ViewSets.h"

namespace glimmet {

const QString kOpenFilter = QStringLiteral(
    "All Files (*.*)|*.*|Text Files(*.txt)|*.txt|Amiga Guide (*.guide)|*.guide|"
    "Pictures (*.jpg;*.gif;*.bmp;*.png;*.jpeg;*.jpe;*.webp;*.ico;*.tif;*.tiff;*.iff;*.ilbm;*.lbm)|"
    "*.jpg;*.gif;*.bmp;*.png;*.jpeg;*.jpe;*.webp;*.ico;*.tif;*.tiff;*.iff;*.ilbm;*.lbm");

namespace {

// The history keeps the earlier guides' entries; the new main-node reference
// goes after them.
void openGuideFile(MainWindowModel &w, const QString &path)
{
    w.state.docfile = path;
    loadDocument(w, w.state.docfile);
    w.state.nodeguard = true;
    openGuide(w);
    w.ResizeGuideStuff();
}

// Title, file name and docfile stay as they were: they still name the text.
void openPicture(MainWindowModel &w, const QString &path)
{
    showPictureView(w, path, applyOpenPictureSet);
}

void openText(MainWindowModel &w, const QString &path)
{
    showTextView(w);
    loadDocument(w, path);
    w.vars.thefilename = path;
    w.window.setCaption(documentTitle(w.platform.program, path));
}

} // namespace

void openCommand(MainWindowModel &w)
{
    openPath(w, w.platform.dialog.showOpen(kOpenFilter, openDialogStart(w)));
}

void openPath(MainWindowModel &w, const QString &path)
{
    if (path.isEmpty())
        return;
    const DocumentKind kind = documentKind(path, PictureEndings::Open);
    // A picture leaves the text as it is; a guide or a text replaces it.
    if (kind != DocumentKind::Picture && !mayReplaceText(w))
        return;
    switch (kind) {
    case DocumentKind::Guide:
        openGuideFile(w, path);
        break;
    case DocumentKind::Picture:
        openPicture(w, path);
        break;
    case DocumentKind::Text:
        openText(w, path);
        break;
    }
    styledDocumentOpened(w, path);
}

} // namespace glimmet
