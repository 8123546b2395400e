// A picture file opened for decoding, as both platforms' picture loaders
// open one: only a regular file (after following symbolic links) opens, its
// path asked for through NativePath (UTF-8 bytes, else Latin-1); the Amiga
// IFF plugin is registered with QImageReader first; and the reader tells
// the format by the file's content, whatever its name says.
//
// Qt Gui: this lives beside the platforms, not in the core.
#pragma once

#include <QFile>
#include <QImageReader>
#include <QString>

#include <memory>

namespace glimmet {

class PictureFile {
public:
    // The file at `path`, open and with its reader; null when it is no
    // regular file or cannot be opened for reading.
    static std::unique_ptr<PictureFile> open(const QString &path);

    // The reader on the open file; both live as long as this object.
    QImageReader &reader() { return reader_; }
    // The open file itself, for a reader of its own that reads at offsets
    // (pread) and leaves the file's position to `reader()`.
    QFile &file() { return *file_; }

private:
    explicit PictureFile(std::unique_ptr<QFile> file);

    std::unique_ptr<QFile> file_; // made before the reader, gone after it
    QImageReader reader_;
};

} // namespace glimmet
