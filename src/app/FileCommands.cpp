#include "app/FileCommands.h"

#include "app/DocumentViews.h"
#include "app/MainWindow.h"
#include "app/OpenCommand.h"
#include "app/Titles.h"

#include <QFileInfo>

namespace glimmet {

const QString kSaveFilter = QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt");

namespace {

// Any file-system entry at all: a file, a folder, a device, a dangling link.
bool somethingExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

void fileMenuCommand(MainWindow &w, int index)
{
    switch (index) {
    case 0:
        w.NewTextFile();
        break;
    case 2:
        openCommand(w);
        break;
    case 3:
        saveCommand(w);
        break;
    case 4:
        saveAsCommand(w);
        break;
    case 6:
        printCommand(w);
        break;
    case 9:
        w.endProgram();
        break;
    default: // separators, Print Setup
        break;
    }
}

void newTextFile(MainWindow &w)
{
    w.tb.setText(QString());
    w.tb.setFormat(TextFormat{});
    w.vars.thefilename.clear();
    w.window.setCaption(untitledTitle(w.platform.program));
    showTextView(w);
}

void saveCommand(MainWindow &w)
{
    const QString &path = w.vars.thefilename;
    // A failed load left tb with other text than the file of that name holds:
    // writing there would destroy a file the user never saw.
    if (path.isEmpty() || (w.tb.lastLoadFailed() && somethingExists(path))) {
        saveAsCommand(w);
        return;
    }
    // The file now holds tb's text, so the failed load no longer guards it.
    if (w.tb.saveFile(path))
        w.tb.clearLoadFailure();
}

void saveAsCommand(MainWindow &w)
{
    const QString path = w.platform.dialog.showSave(kSaveFilter);
    if (path.isEmpty())
        return;
    if (w.tb.saveFile(path))
        w.tb.clearLoadFailure();
    w.vars.thefilename = path;
    w.window.setCaption(documentTitle(w.platform.program, path));
}

void printCommand(MainWindow &w)
{
    std::unique_ptr<Printer> printer = w.platform.dialog.showPrinter(kPrinterFlags);
    w.tb.setSelStart(0);
    w.tb.setSelLength(w.tb.text().size());
    if (printer)
        w.tb.selPrint(*printer);
    w.tb.setSelStart(0);
    w.tb.setSelLength(0);
}

} // namespace glimmet
