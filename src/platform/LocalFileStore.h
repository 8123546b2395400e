// The file store over the real file system (POSIX).
//
// Reading opens without blocking and reads only a regular file. Replacing
// follows FileStore's contract: the target is resolved through symbolic
// links, must be a regular file or a new name in an existing folder, and is
// replaced by a temporary file ".glimmet-XXXXXX" in its folder that takes the
// old file's permission bits (and owner and group where the process may)
// before it is renamed over it. A file the process may not write is refused
// even where the folder would allow the rename. When the folder refuses the
// temporary file (no write permission there), a writable regular file is
// written in place instead, once every byte of it has been taken (the bytes
// may be read from the file itself). System calls interrupted by a signal
// are retried. replace() is replaceFrom() over its bytes as one chunk.
//
// openBytes() maps the file read-only (MappedBytes: it reads zeros past the
// end of a file that shrinks, and tells that the file changed). A file
// that cannot be mapped, or whose size says nothing (a /proc file), is
// read whole into memory in chunks, and refused (null) when it is larger
// than TextFile::kMaxTextBytes.
//
// Paths are asked for through NativePath (UTF-8 bytes, else Latin-1), and a
// folder's names are decoded by its rule, so a Latin-1 name found in a
// folder finds its file again.
#pragma once

#include "platform/Platform.h"

namespace glimmet {

class LocalFileStore : public FileStore {
public:
    std::unique_ptr<FileReader> openRead(const QString &path) override;
    SaveResult replace(const QString &path, const QByteArray &bytes) override;
    SaveResult replaceFrom(const QString &path, ByteSource &source) override;
    std::shared_ptr<const FileBytes> openBytes(const QString &path) override;
    bool entryExists(const QString &path) override;
    bool makeFolders(const QString &path) override;
    EntryType entryType(const QString &path) override;
    std::optional<FileStamp> stamp(const QString &path) override;
    QStringList folderNames(const QString &folder) override;
};

} // namespace glimmet
