// The platform contract: everything the viewer's core asks of its
// surroundings, as small interfaces. The headless platform implements them in
// memory for the script driver and the tests; the Qt platform implements them
// with Qt 6 for the desktop program. Only these implementations show anything
// to the user: the core hands them values and reads back their answers.
#pragma once

#include "platform/FileBytes.h"
#include "platform/TextSpans.h"
#include "platform/Version.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <memory>
#include <optional>

namespace glimmet {

// Message boxes, modal: each call returns when the user has answered.
class MessageBoxes {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~MessageBoxes() = default;
    // A box with a single OK button.
    virtual void show(const QString &text) = 0;
    // The same with the system's own words on what went wrong, which a
    // platform may show beside `text` (the headless one records `text` only).
    virtual void showWithDetail(const QString &text, const QString &detail)
    {
        (void)detail;
        show(text);
    }
    // A question box with Yes, No and Cancel.
    virtual Answer ask(const QString &question) = 0;
};

// A printer chosen in the printer dialog.
class Printer {
public:
    virtual ~Printer() = default;
    // Prints plain text; false when the print failed.
    virtual bool printText(const QString &text) = 0;
    // The same for a text read in spans; a platform that lays pages out as
    // it reads prints a text of any size without holding it whole.
    virtual bool printSpans(const TextSpans &text) { return printText(text.toString()); }
};

// The common dialog: file-open, file-save and printer dialogs, all modal.
// `filter` is the "Description|pattern|Description|pattern" text of the
// dialog's file types, in their order. `start` is where a file dialog
// starts: for showOpen a folder; for showSave a file path (the dialog starts
// in its folder with its name filled in) or a folder (no name filled in).
// A platform may ignore it.
class CommonDialog {
public:
    virtual ~CommonDialog() = default;
    // The chosen path; empty when the user cancelled.
    virtual QString showOpen(const QString &filter, const QString &start) = 0;
    virtual QString showSave(const QString &filter, const QString &start) = 0;
    // The chosen printer, or null when the user cancelled.
    virtual std::unique_ptr<Printer> showPrinter(int flags) = 0;
};

// A text stream open on a file, read line by line from its first line
// (TextFile::openStream opens one on a file of a FileStore).
class TextStream {
public:
    virtual ~TextStream() = default;
    // The next line without its line end; false past the end of the file
    // (then `line` is left as it was). Reads past the end cost nothing.
    virtual bool readLine(QString &line) = 0;
    virtual void close() = 0;
};

// An open regular file, read from its start.
class FileReader {
public:
    enum class Status {
        Data,        // `count` bytes were read (at least one)
        End,         // the end of the file: nothing more to read
        Interrupted, // a signal came before anything was read: try again
        Failed,      // the file cannot be read on
    };
    virtual ~FileReader() = default;
    // Reads at most `max` bytes into `buffer`; `count` is set for Data.
    virtual Status read(char *buffer, qint64 max, qint64 &count) = 0;
    // Goes back to the file's start; false when it cannot.
    virtual bool rewind() = 0;
    // The size the file had when it was opened, in bytes (a hint for
    // buffers: the file may change while it is read).
    virtual qint64 sizeHint() const = 0;
};

// Bytes handed out in order, for a file written in a stream.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next bytes into `chunk` (replacing what it held); false at the
    // end, with `chunk` empty. A source that fails says so in failure().
    virtual bool next(QByteArray &chunk) = 0;
    // Empty, or why the bytes could not be produced.
    virtual QString failure() const { return QString(); }
};

// The outcome of replacing a file: empty `reason` on success, otherwise the
// system's words for what went wrong.
struct SaveResult {
    QString reason;
    bool ok() const { return reason.isEmpty(); }
};

// What tells a changed file: its modification time (nanoseconds since the
// epoch, or any number that changes with each write) and size in bytes.
struct FileStamp {
    qint64 modified = 0;
    qint64 size = -1;
    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.modified == b.modified && a.size == b.size;
    }
    friend bool operator!=(const FileStamp &a, const FileStamp &b) { return !(a == b); }
};

// The files the viewer reads and writes, by path: documents and guides read
// whole, placement files replaced, and the asks that find a file a guide
// names in another letter case.
class FileStore {
public:
    // What stands at a path once symbolic links are followed.
    enum class EntryType {
        None,   // nothing, also a dangling symbolic link or a loop of links
        File,   // a regular file, readable or not
        Folder,
        Other,  // a device, a FIFO, a socket
    };

    virtual ~FileStore() = default;
    // Opens a regular file (after following symbolic links) for reading;
    // null for anything else (missing, a folder, a device, a FIFO, a socket,
    // not readable). Never blocks on a FIFO or a device.
    virtual std::unique_ptr<FileReader> openRead(const QString &path) = 0;
    // Replaces the file at `path` with `bytes`, atomically: the bytes go into
    // a temporary file beside it that is then renamed over it, so a failed
    // replace leaves the old file whole. `path` must be a regular file, a
    // symbolic link to one (the file it names is replaced, the link stays),
    // or a new name in an existing folder; anything else, and a file the
    // process may not write, fails untouched. A replaced file keeps its
    // permission bits and, where the process may, its owner and group. Only
    // when the folder refuses a temporary file is an existing, writable file
    // written in place.
    virtual SaveResult replace(const QString &path, const QByteArray &bytes) = 0;
    // The same with the bytes taken from `source` as they are written, so
    // that a text of any size is saved without holding it encoded whole.
    // The source may read the file being replaced (a document over its
    // own file's bytes): a store that must write such a file in place takes
    // all of the bytes first. A failing source fails the replace, and the
    // old file stays whole.
    virtual SaveResult replaceFrom(const QString &path, ByteSource &source)
    {
        QByteArray all, chunk;
        while (source.next(chunk))
            all.append(chunk);
        if (!source.failure().isEmpty())
            return SaveResult{source.failure()};
        return replace(path, all);
    }
    // The bytes of the regular file at `path` (after following symbolic
    // links), mapped where the store can, else read whole; null when it
    // cannot be read, as openRead. The store keeps nothing of them.
    virtual std::shared_ptr<const FileBytes> openBytes(const QString &path)
    {
        std::unique_ptr<FileReader> reader = openRead(path);
        if (!reader)
            return nullptr;
        QByteArray all;
        all.reserve(qsizetype(std::max<qint64>(reader->sizeHint(), 0)));
        char buffer[65536];
        for (;;) {
            qint64 n = 0;
            const FileReader::Status st = reader->read(buffer, sizeof buffer, n);
            if (st == FileReader::Status::Data)
                all.append(buffer, qsizetype(n));
            else if (st == FileReader::Status::End)
                return std::make_shared<MemoryBytes>(std::move(all));
            else if (st == FileReader::Status::Failed)
                return nullptr;
        }
    }
    // Whether anything at all stands at `path`: a file, a folder, a device,
    // a dangling symbolic link.
    virtual bool entryExists(const QString &path) = 0;
    // Makes the folder `path` and its missing parents; false when it cannot.
    virtual bool makeFolders(const QString &path) = 0;
    // What stands at `path`, links followed (unlike entryExists, a dangling
    // link is nothing here).
    virtual EntryType entryType(const QString &path) = 0;
    // The names in `folder` ("" is the current folder), without "." and "..",
    // in no particular order; empty when the folder cannot be listed.
    virtual QStringList folderNames(const QString &folder) = 0;
    // The stamp of the regular file at `path` (after following symbolic
    // links); nothing for anything else, and from a store that cannot tell
    // (a cache then reads the file again each time).
    virtual std::optional<FileStamp> stamp(const QString &path)
    {
        Q_UNUSED(path);
        return std::nullopt;
    }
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
    // The same for a text read in spans, which must stay readable while the
    // clipboard holds it: a platform may hand it out only when it is pasted.
    virtual void setTextSpans(std::shared_ptr<const TextSpans> text) { setText(text->toString()); }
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
    // The path of the program's user guide (an AmigaGuide file), empty when
    // it has none.
    virtual QString userGuide() const { return QString(); }
    // Ends the program at once: every window closes, nothing is asked or saved.
    virtual void end() = 0;
    // Sounds the desktop's bell once; a platform without one does nothing.
    virtual void bell() {}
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
    PictureLoader &pictures;
    Clipboard &clipboard;
    Program &program;
    WindowHost &windows;
    FileStore &store;
};

} // namespace glimmet
