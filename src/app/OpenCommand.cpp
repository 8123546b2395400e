#include "app/OpenCommand.h"

#include "app/DocumentViews.h"
#include "app/GuideOpening.h"
#include "app/MainWindow.h"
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
void openGuideFile(MainWindow &w, const QString &path)
{
    w.state.docfile = path;
    w.tb.loadFile(w.platform.store, w.state.docfile);
    w.state.nodeguard = true;
    openGuide(w);
    w.ResizeGuideStuff();
}

// Title, file name and docfile stay as they were: they still name the text.
void openPicture(MainWindow &w, const QString &path)
{
    showPictureView(w, path, applyOpenPictureSet);
}

void openText(MainWindow &w, const QString &path)
{
    showTextView(w);
    w.tb.loadFile(w.platform.store, path);
    w.vars.thefilename = path;
    w.window.setCaption(documentTitle(w.platform.program, path));
}

} // namespace

void openCommand(MainWindow &w)
{
    openPath(w, w.platform.dialog.showOpen(kOpenFilter));
}

void openPath(MainWindow &w, const QString &path)
{
    if (path.isEmpty())
        return;
    switch (documentKind(path, PictureEndings::Open)) {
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
    w.styled.documentOpened(w, path);
}

} // namespace glimmet
