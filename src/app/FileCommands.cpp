#include "app/FileCommands.h"

#include "app/DocumentViews.h"
#include "app/MainWindowModel.h"
#include "app/StyledCommands.h"
#include "app/OpenCommand.h"
#include "app/Titles.h"

namespace glimmet {

const QString kSaveFilter = QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt");
const QString kSaveBeforeEnd = QStringLiteral("The text has changed. Save it before the program ends?");
const QString kSaveBeforeReplace = QStringLiteral("The text has changed. Save it before it is replaced?");
const QString kChangedOnDisk = QStringLiteral("The file has changed on disk; the text shown is what it still holds: ");

namespace {

// With an unsaved change in tb, asks `question`: No goes on, Cancel stops,
// Yes runs Save and goes on only when the change got saved. Without one,
// goes on at once. Returns whether to go on.
bool askToSaveChange(MainWindowModel &w, const QString &question)
{
    if (!w.tb.hasUserChange())
        return true;
    switch (w.platform.messages.ask(question)) {
    case MessageBoxes::Answer::Cancel:
        return false;
    case MessageBoxes::Answer::Yes:
        saveCommand(w);
        return !w.tb.hasUserChange(); // false: failed, or its dialog was cancelled
    case MessageBoxes::Answer::No:
        break;
    }
    return true;
}

} // namespace

void fileMenuCommand(MainWindowModel &w, FileItem item)
{
    switch (item) {
    case FileItem::NewTextFile:
        if (mayReplaceText(w)) {
            w.NewTextFile();
            leaveStyledPage(w);
        }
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

void newTextFile(MainWindowModel &w)
{
    w.tb.setText(QString());
    w.tb.setFormat(TextFormat{});
    w.vars.thefilename.clear();
    w.window.setCaption(untitledTitle(w.platform.program));
    showTextView(w);
}

void checkTextSource(MainWindowModel &w)
{
    // Inside long work on the text (its progress runs events) the text must
    // stay as it is; the next check comes with the next command.
    if (w.tb.sourceUnchanged() || w.tb.reportingProgress())
        return;
    const QString path = w.tb.sourcePath();
    w.tb.detachSource();
    w.platform.messages.show(kChangedOnDisk + path);
}

void saveCommand(MainWindowModel &w)
{
    checkTextSource(w);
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

void saveAsCommand(MainWindowModel &w)
{
    const QString path = w.platform.dialog.showSave(kSaveFilter, saveDialogStart(w));
    if (path.isEmpty())
        return;
    checkTextSource(w);
    const SaveResult result = w.tb.saveFile(w.platform.store, path);
    if (result.ok())
        w.tb.clearLoadFailure();
    w.vars.thefilename = path;
    w.window.setCaption(documentTitle(w.platform.program, path));
    reportSave(w, path, result);
}

bool mayReplaceText(MainWindowModel &w)
{
    return askToSaveChange(w, kSaveBeforeReplace);
}

void endByUser(MainWindowModel &w)
{
    if (askToSaveChange(w, kSaveBeforeEnd))
        w.endProgram();
}

void printCommand(MainWindowModel &w)
{
    std::unique_ptr<Printer> printer = w.platform.dialog.showPrinter(kPrinterFlags);
    w.tb.setSelStart(0);
    // Waiting for the whole text is asked only of a print that goes ahead.
    const bool whole = !printer || w.tb.ensureIndexed();
    w.tb.setSelLength(w.tb.length());
    if (printer && whole)
        w.tb.selPrint(*printer);
    w.tb.setSelStart(0);
    w.tb.setSelLength(0);
}

} // namespace glimmet
