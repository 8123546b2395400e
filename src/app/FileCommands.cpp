#include "app/FileCommands.h"

#include "app/DocumentViews.h"
#include "app/MainWindow.h"
#include "app/OpenCommand.h"
#include "app/Titles.h"

namespace glimmet {

const QString kSaveFilter = QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt");
const QString kSaveFailed = QStringLiteral("The file could not be saved: ");
const QString kSaveBeforeEnd = QStringLiteral("The text has changed. Save it before the program ends?");

void fileMenuCommand(MainWindow &w, FileItem item)
{
    switch (item) {
    case FileItem::NewTextFile:
        w.NewTextFile();
        w.styled.leave(w);
        break;
    case FileItem::Open:
        openCommand(w);
        break;
    case FileItem::Save:
        saveCommand(w);
        break;
    case FileItem::SaveAs:
        saveAsCommand(w);
        break;
    case FileItem::Print:
        printCommand(w);
        break;
    case FileItem::Quit:
        endByUser(w);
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
    if (path.isEmpty() || (w.tb.lastLoadFailed() && w.platform.store.entryExists(path))) {
        saveAsCommand(w);
        return;
    }
    const SaveResult result = w.tb.saveFile(w.platform.store, path);
    // The file now holds tb's text, so the failed load no longer guards it.
    if (result.ok())
        w.tb.clearLoadFailure();
    reportSave(w, path, result);
}

void saveAsCommand(MainWindow &w)
{
    const QString path = w.platform.dialog.showSave(kSaveFilter);
    if (path.isEmpty())
        return;
    const SaveResult result = w.tb.saveFile(w.platform.store, path);
    if (result.ok())
        w.tb.clearLoadFailure();
    w.vars.thefilename = path;
    w.window.setCaption(documentTitle(w.platform.program, path));
    reportSave(w, path, result);
}

void reportSave(MainWindow &w, const QString &path, const SaveResult &result)
{
    if (!result.ok())
        w.platform.messages.showWithDetail(kSaveFailed + path, result.reason);
}

void endByUser(MainWindow &w)
{
    if (w.tb.hasUserChange()) {
        switch (w.platform.messages.ask(kSaveBeforeEnd)) {
        case MessageBoxes::Answer::Cancel:
            return;
        case MessageBoxes::Answer::Yes:
            saveCommand(w);
            if (w.tb.hasUserChange()) // failed, or its dialog was cancelled
                return;
            break;
        case MessageBoxes::Answer::No:
            break;
        }
    }
    w.endProgram();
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
