// A file store in memory, for the tests: files, folders, special nodes and
// symbolic links by path, and faults on demand.
//
// It keeps FileStore's contract as the real store does: only a regular file
// (after following links) opens and is replaced; a replace that fails leaves
// everything as it was; when the folder refuses a temporary file, an
// existing writable file is written in place. Paths are taken as they are
// given ("/" separated, no "." or ".." resolution); a path's folder is the
// text before its last "/".
//
// Faults, each in force until it is set back to None:
// - NoSpace: every replace fails as on a full disk, before anything changes;
// - RenameRefused: the temporary file cannot be renamed over the target;
// - FolderRefusesTemporary: no temporary file can be made in any folder;
// - ReadInterrupted: every read is interrupted by a signal once before it
//   delivers (a reader that tries again gets every byte);
// - ReadFails: a read fails after the first chunk of each file.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QMap>
#include <QString>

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

    Fault fault = Fault::None;
    // Bytes a reader hands out at most per read (small, so that a file of
    // a few bytes is read in several chunks).
    qint64 readChunk = 4096;

    std::unique_ptr<FileReader> openRead(const QString &path) override;
    SaveResult replace(const QString &path, const QByteArray &bytes) override;
    bool entryExists(const QString &path) override;
    bool makeFolders(const QString &path) override;
    std::optional<FileStamp> stamp(const QString &path) override;
    QStringList folderNames(const QString &folder) override;

private:
    // The path a chain of links ends at (the path itself when it is no link).
    QString resolve(const QString &path) const;

    QMap<QString, Entry> entries_;
    qint64 writes_ = 0;
};

} // namespace glimmet
