// The File menu: New text file, Save, Save As, Print, Quit (Open: OpenCommand).
#pragma once

#include <QString>

namespace glimmet {

class MainWindow;

// The save dialog's file types.
extern const QString kSaveFilter;
// Printer dialog options: return a device context (256), no page range (8).
constexpr int kPrinterFlags = 264;

// Runs the command of File item `index`: 0 New text file, 2 Open, 3 Save,
// 4 Save As, 6 Print, 9 Quit; separators and Print Setup do nothing.
void fileMenuCommand(MainWindow &w, int index);
// An empty, untitled text document in the text view; the save format becomes
// a new document's. The history and the guide state are left alone.
void newTextFile(MainWindow &w);
// Writes tb to thefilename; runs Save As when there is no name, or when the
// text did not come from that name (the last load failed) and something is
// there that a save would replace. A successful write ends that guard.
void saveCommand(MainWindow &w);
// Asks for a path; a cancel changes nothing. Otherwise writes tb there and
// takes the path as thefilename and title, even when the write failed.
void saveAsCommand(MainWindow &w);
// Prints the whole text on the chosen printer (nothing after a cancel) and
// leaves the caret at the start with nothing selected.
void printCommand(MainWindow &w);

} // namespace glimmet
