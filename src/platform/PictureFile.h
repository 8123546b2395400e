// A picture file opened for decoding, as both platforms' picture loaders
// open one: only a regular file (after following symbolic links) opens, its
// path asked for through NativePath (UTF-8 bytes, else Latin-1); the Amiga
// IFF plugin is registered with QImageReader first; and the reader tells
// the format by the file's content, whatever its name says.
//
// Size: a picture may take as many bytes decoded as its header says it
// needs, up to a bound tied to the machine's memory (byteBound). For the
// read the image reader's allocation limit is raised to what the picture
// needs, never past the bound, and set back afterwards; a picture that
// needs more than the bound (a "picture bomb": a small file that claims
// 100000 x 100000 pixels) is refused before anything is allocated. What a
// picture needs is its header's size; for a GIF, the logical screen its
// frames are drawn on when that is larger (the reader decodes every frame
// to it).
//
// Qt Gui: this lives beside the platforms, not in the core.
#pragma once

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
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

    // The reader's next image (the first, on a file just opened); null when
    // it does not decode or would take more than `maxBytes` (tests pass a
    // bound smaller than the machine's).
    QImage read(qint64 maxBytes = byteBound());

    // The most bytes a decoded picture may take on this machine: a quarter
    // of its memory, and never more than 2^31 bytes. `physicalBytes` is the
    // machine's memory; 0 or less when it is not known (the bound is then
    // 256 MiB).
    static qint64 byteBound(qint64 physicalBytes);
    static qint64 byteBound();

    // The bytes a decoded picture of `size` takes, at 32 bits a pixel at
    // least (the depth readers decode most formats to), or at the depth of
    // `format` when deeper.
    static qint64 decodedBytes(QSize size, QImage::Format format);

    // Lets the readers that decode a picture over time (the movie that
    // plays an animation) take frames of `size`: raises the allocation
    // limit of every image reader of the process to what such a frame
    // needs, when it is lower, and never past the bound. Meant for a
    // picture that read() has read.
    static void allowFramesOf(QSize size);

private:
    explicit PictureFile(std::unique_ptr<QFile> file);

    std::unique_ptr<QFile> file_; // made before the reader, gone after it
    QSize gifScreen_;             // a GIF's logical screen; invalid for anything else
    QImageReader reader_;
};

} // namespace glimmet
