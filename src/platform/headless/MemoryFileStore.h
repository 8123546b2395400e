// A file store in memory, for the tests: files, folders, special nodes and
// symbolic links by path, and faults on demand.
//
// It keeps FileStore's contract as the real store does: only a regular file
// (after following links) opens and is replaced; a replace that fails leaves
// everything as it was; when the folder refuses a temporary file, an
// existing writable file is written in place. Paths are taken as they are
// given ("/" separated, no "." or ".." resolution), except that a run of "/"
// counts as one and a path that ends in "/" finds a folder or a link only;
// links are followed along a path's folders as on disk, and a link's target
// is a whole path. A path's folder is the text before its last "/", and a
// path without "/" lies in the current folder "". Folders are listed from
// the entries that lie in them, sorted.
//
// Faults, each in force until it is set back to None:
// - NoSpace: every replace fails as on a full disk, before anything changes;
// - RenameRefused: the temporary file cannot be renamed over the target;
// - FolderRefusesTemporary: no temporary file can be made in any folder;
// - ReadInterrupted: every read is interrupted by a signal once before it
//   delivers (a reader that tries again gets every byte);
// - ReadFails: a read fails after the first chunk of each file, and
//   openBytes gives nothing (the file cannot be read whole).
//
// openBytes hands out the stored bytes themselves (shared, not copied), as
// a mapping would: a later replace gives the path new bytes and leaves
// those handed out as they were, like a file renamed over a mapped one. A
// file written in place (changeInPlace, or a replace while the folder
// refuses temporary files) makes the bytes handed out for it say that it
// changed; they still read what they held. liveBytes() tells a test how
// many of the bytes handed out for a file are still held by someone, so
// that it can see a document let go of its file.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace glimmet {

class MemoryFileStore : public FileStore {
public:
    enum class Fault { None, NoSpace, RenameRefused, FolderRefusesTemporary, ReadInterrupted, ReadFails };

    struct Entry {
        enum class Kind { File, Folder, Device, Fifo, Link };
        Kind kind = Kind::File;
        QByteArray bytes; // a file's content
        QString target;   // a link's target path
        bool writable = true;
        qint64 written = 0; // which write of the store made it (its stamp's time)
    };

    // A file, a folder, a node, a link; the folders above are not made.
    void addFile(const QString &path, const QByteArray &bytes, bool writable = true);
    void addFolder(const QString &path);
    void addNode(const QString &path, Entry::Kind kind);
    void addLink(const QString &path, const QString &target);
    // The entry at `path` (not following links), or null.
    const Entry *entry(const QString &path) const;
    // A file's content, or empty.
    QByteArray bytes(const QString &path) const;
    // Removes the entry at `path` (not following links); false when there is
    // none. Entries below a removed folder stay.
    bool remove(const QString &path);
    // Writes the file at `path` (links followed) in place, as another
    // program would, with nothing asked of faults: its stamp changes and
    // the bytes handed out for it say that it changed. False when no
    // regular file stands there.
    bool changeInPlace(const QString &path, const QByteArray &bytes);
    // How many of the FileBytes openBytes handed out for the file at `path`
    // (links followed, as when they were opened) are still alive.
    int liveBytes(const QString &path) const;

    Fault fault = Fault::None;
    // Bytes a reader hands out at most per read (small, so that a file of
    // a few bytes is read in several chunks).
    qint64 readChunk = 4096;
    // The paths openRead and openBytes were asked for, oldest first,
    // whether they opened or not.
    QStringList opened;

    std::unique_ptr<FileReader> openRead(const QString &path) override;
    SaveResult replace(const QString &path, const QByteArray &bytes) override;
    SaveResult replaceFrom(const QString &path, ByteSource &source) override;
    std::shared_ptr<const FileBytes> openBytes(const QString &path) override;
    bool entryExists(const QString &path) override;
    bool makeFolders(const QString &path) override;
    EntryType entryType(const QString &path) override;
    std::optional<FileStamp> stamp(const QString &path) override;
    QStringList folderNames(const QString &folder) override;

private:
    // `path` with every link along it followed, its folders' and, when
    // `lastName` is set, its last name's: the path the links end at; empty
    // for a loop.
    QString resolve(const QString &path, bool lastName = true) const;
    // Where the first link along `path` ends (the length of its own path),
    // its last name looked at only when `lastName` is set; -1 for none.
    qsizetype linkEnd(const QString &path, bool lastName) const;

    class StoredBytes;
    // Marks the bytes handed out for the file kept under `key` changed.
    void markChanged(const QString &key);

    QMap<QString, Entry> entries_;
    // The bytes handed out, by the key of the file they were opened from.
    std::map<QString, std::vector<std::weak_ptr<StoredBytes>>> handedOut_;
    qint64 writes_ = 0;
};

} // namespace glimmet
