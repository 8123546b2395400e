#include "app/Startup.h"

#include "app/DocumentViews.h"
#include "app/GuideOpening.h"
#include "app/MainWindowModel.h"
#include "app/StyledCommands.h"
#include "app/Titles.h"
#include "app/ViewSets.h"
#include "page/History.h"

namespace glimmet {

namespace {

void resetPageState(MainWindowModel &w)
{
    w.List1.clear();
    w.Label1.setHeight(100000);
    w.Label1.setTop(pageOrigin(w.Frame2.height()));
    w.state.fso = true;
    w.state.linecount = 0;
    w.state.linkcount = 0;
}

// Text and guide: the document goes into tb; a guide is then opened on its
// main node, a text shown in the text view.
void openTextOrGuide(MainWindowModel &w)
{
    w.Image1.setVisible(false);
    w.Frame1.setVisible(false);
    loadDocument(w, w.state.docfile);
    if (documentKind(w.state.docfile, PictureEndings::Startup) == DocumentKind::Guide) {
        openGuide(w);
        return;
    }
    w.tb.setVisible(true);
    w.Label1.setVisible(false);
    w.window.setCaption(documentTitle(w.platform.program, w.state.docfile));
}

} // namespace

QString cleanCommandLine(const QString &commandLine)
{
    QString path = commandLine;
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    return path;
}

void runLoadHandler(MainWindowModel &w, const QString &commandLine)
{
    resetPageState(w);
    const QString path = cleanCommandLine(commandLine);
    w.state.docfile = path;
    w.state.nodeguard = true;

    if (documentKind(w.state.docfile, PictureEndings::Startup) == DocumentKind::Picture) {
        showPictureView(w, w.state.docfile, applyStartupPictureSet);
        w.window.setCaption(documentTitle(w.platform.program, w.state.docfile));
    } else {
        openTextOrGuide(w);
    }

    w.vars.thefilename = w.state.docfile;
    if (commandLine.isEmpty())
        w.window.setCaption(untitledTitle(w.platform.program));
    w.RestorePlacement();
    restoreStyledSetting(w);
    w.ApplyStartupTextStyle();
    styledDocumentOpened(w, path);
}

} // namespace glimmet
