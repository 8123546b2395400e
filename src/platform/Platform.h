// The platform contract: everything the viewer's core asks of its
// surroundings, as small interfaces. The headless platform implements them in
// memory for the script driver and the tests; the Qt platform implements them
// with Qt 6 for the desktop program. Only these implementations show anything
// to the user: the core hands them values and reads back their answers.
#pragma once

#include "platform/Version.h"

#include <QString>

#include <memory>

namespace glimmet {

// Message boxes with a single OK button. Returns when the user has answered.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(const QString &text) = 0;
};

// A printer chosen in the printer dialog.
class Printer {
public:
    virtual ~Printer() = default;
    // Prints plain text; false when the print failed.
    virtual bool printText(const QString &text) = 0;
};

// The common dialog: file-open, file-save and printer dialogs, all modal.
// `filter` is the "Description|pattern|Description|pattern" text of the
// dialog's file types, in their order.
class CommonDialog {
public:
    virtual ~CommonDialog() = default;
    // The chosen path; empty when the user cancelled.
    virtual QString showOpen(const QString &filter) = 0;
    virtual QString showSave(const QString &filter) = 0;
    // The chosen printer, or null when the user cancelled.
    virtual std::unique_ptr<Printer> showPrinter(int flags) = 0;
};

// A text stream open on a file, read line by line from its first line.
class TextStream {
public:
    virtual ~TextStream() = default;
    // The next line without its line end; false past the end of the file
    // (then `line` is left as it was). Reads past the end cost nothing.
    virtual bool readLine(QString &line) = 0;
    virtual void close() = 0;
};

// The file-system object. Only regular files exist and open.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool fileExists(const QString &path) = 0;
    // Null when the file cannot be opened for reading.
    virtual std::unique_ptr<TextStream> openTextFile(const QString &path) = 0;
};

// A decoded picture. The platform that made it may derive from it.
class Picture {
public:
    explicit Picture(QString path) : path_(std::move(path)) {}
    virtual ~Picture() = default;
    const QString &path() const { return path_; }

private:
    QString path_;
};

// Loads JPG, GIF, BMP and cursor files. Null when the file does not decode.
class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    virtual std::shared_ptr<const Picture> load(const QString &path) = 0;
};

// The system clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// The program itself: its folder, its version, and ending it.
class Program {
public:
    virtual ~Program() = default;
    // The folder the placement files live in, without a trailing "/".
    virtual QString folder() const = 0;
    virtual int versionMajor() const { return kVersionMajor; }
    virtual int versionMinor() const { return kVersionMinor; }
    virtual int versionRevision() const { return kVersionRevision; }
    // What the main window's frame adds to its inner size (twips): outer
    // width = inner width + frameWidth(), likewise for the height.
    virtual float frameWidth() const { return 120; }
    virtual float frameHeight() const { return 720; }
    // Ends the program at once: every window closes, nothing is asked or saved.
    virtual void end() = 0;
};

// The secondary windows the viewer opens; the core keeps their models, the
// platform shows them.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Shows a window that is closed, or brings an open one to the front.
    virtual void showFind() = 0;
    virtual void closeFind() = 0;
    virtual void showAbout() = 0;
    virtual void showHelp() = 0;
};

// All of the platform, as the core sees it.
struct Platform {
    MessageBoxes &messages;
    CommonDialog &dialog;
    FileSystem &files;
    PictureLoader &pictures;
    Clipboard &clipboard;
    Program &program;
    WindowHost &windows;
};

} // namespace glimmet
