// A regular file's bytes, as the text box reads a document: mapped
// read-only where the system can map the file, else read whole into memory
// in chunks (FileStore::openBytes).
//
// The bytes stay readable for the object's whole life: a mapping whose file
// shrinks reads zeros past the file's new end instead of faulting, and the
// object then says the file changed. Nothing here writes to the file.
#pragma once

#include <QtGlobal>

namespace glimmet {

class FileBytes {
public:
    virtual ~FileBytes() = default;
    // The size() bytes, valid until the object is destroyed; readable from
    // any thread.
    virtual const char *data() const = 0;
    // The file's size when it was opened, in bytes.
    virtual qint64 size() const = 0;
    // Whether the file is still as it was opened (its stamp is the same and
    // no read fell past its end). Cheap enough to ask before each use of a
    // region: at most one stat of the open file. A store that cannot tell
    // says true; bytes held in memory are never changed.
    virtual bool unchanged() const = 0;
    // Whether the bytes are a mapping of the file (false: a copy in memory).
    virtual bool mapped() const { return false; }
    // The file's size now, in bytes (one stat of the open file): smaller
    // than size() when the file shrank, and then the bytes from there on
    // are no longer the file's. A store that cannot tell says size().
    virtual qint64 currentSize() const { return size(); }
};

} // namespace glimmet

#include <QByteArray>

namespace glimmet {

// Bytes held in memory: a file read whole, or a test's text.
class MemoryBytes : public FileBytes {
public:
    explicit MemoryBytes(QByteArray bytes) : bytes_(std::move(bytes)) {}
    const char *data() const override { return bytes_.constData(); }
    qint64 size() const override { return bytes_.size(); }
    bool unchanged() const override { return true; }

private:
    QByteArray bytes_;
};

} // namespace glimmet
