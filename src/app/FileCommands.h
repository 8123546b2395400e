// The File menu: New text file, Save, Save As, Print, Quit (Open: OpenCommand).
#pragma once

#include "app/MenuItems.h"
#include "app/SaveReport.h"

#include <QString>

namespace glimmet {

class MainWindowModel;

// The save dialog's file types.
extern const QString kSaveFilter;
// Printer dialog options: return a device context (256), no page range (8).
constexpr int kPrinterFlags = 264;
// Asked before the program ends with an unsaved change in the text box.
extern const QString kSaveBeforeEnd;
// Asked before another document replaces a text with an unsaved change.
extern const QString kSaveBeforeReplace;
// Shown, followed by the file's path, when the file under tb's text changed
// on disk.
extern const QString kChangedOnDisk;

// Runs the command of File `item`: New text file, Open, Save, Save As,
// Print, Quit; separators and Print Setup do nothing. New text file first
// asks whether to save an unsaved change (mayReplaceText).
void fileMenuCommand(MainWindowModel &w, FileItem item);
// An empty, untitled text document in the text view; the save format becomes
// a new document's. The history and the guide state are left alone.
void newTextFile(MainWindowModel &w);
// The file under tb's text changed on disk (TextBox::sourceUnchanged is
// false): the text stops reading it and keeps what it still holds
// (TextBox::detachSource), and kChangedOnDisk with the file's path is shown.
// Otherwise nothing happens, also while the text box reports the progress
// of long work (the platform may run events inside it). Run before Save,
// Save As and Find, and when the main window becomes active.
void checkTextSource(MainWindowModel &w);
// Checks the text's file (checkTextSource), then writes tb to thefilename; runs Save As when there is no name, or when the
// text did not come from that name (the last load failed) and something is
// there that a save would replace. A successful write ends that guard; a
// failed one shows kSaveFailed with the path (and the system's reason).
void saveCommand(MainWindowModel &w);
// Asks for a path, the dialog started with the text's file name filled in
// (saveDialogStart); a cancel changes nothing. Otherwise checks the text's
// file (checkTextSource) and writes tb there
// (reporting a failure as Save does) and takes the path as thefilename and
// title, even when the write failed.
void saveAsCommand(MainWindowModel &w);
// Whether tb's text may be replaced: true at once without an unsaved change
// in tb; otherwise asks kSaveBeforeReplace: No goes on, Cancel stops, Yes
// runs Save and goes on only when the change got saved.
bool mayReplaceText(MainWindowModel &w);
// The user ends the program (Quit, Esc, the right mouse button, closing the
// window). With an unsaved change in tb, asks kSaveBeforeEnd first: No ends,
// Cancel goes back, Yes runs Save and ends only when the change got saved.
// Without one, ends at once.
void endByUser(MainWindowModel &w);
// Prints the whole text on the chosen printer (nothing after a cancel, or
// when waiting for the whole text was cancelled) and leaves the caret at the
// start with nothing selected.
void printCommand(MainWindowModel &w);

} // namespace glimmet
