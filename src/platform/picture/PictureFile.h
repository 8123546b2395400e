// Reading a picture file, for both platforms: the first image of a regular
// file, its format told by its content (Qt's image plugins and Amiga IFF).
//
// Size: a picture may take as many bytes decoded as its header says it
// needs, up to a bound tied to the machine's memory (pictureByteBound). For
// the read the image reader's allocation limit is raised to what the
// picture needs, never past the bound, and set back afterwards; a picture
// that needs more than the bound (a "picture bomb": a small file that claims
// 100000 x 100000 pixels) is refused before anything is allocated.
#pragma once

#include <QImage>
#include <QString>

namespace glimmet::picture {

// The most bytes a decoded picture may take on this machine: a quarter of
// its memory, and never more than 2^31 bytes. `physicalBytes` is the
// machine's memory; 0 or less when it is not known (the bound is then 256 MiB).
qint64 pictureByteBound(qint64 physicalBytes);
// The bound for this machine's memory.
qint64 pictureByteBound();

// The bytes a decoded picture of `size` takes, at 32 bits a pixel at least
// (the depth readers decode most formats to) or the depth of `format` when
// deeper.
qint64 decodedBytes(QSize size, QImage::Format format);

struct PictureFile {
    QImage image;          // null: not a regular file, no picture, or too large
    bool animated = false; // the file holds more frames after the first (a GIF)
};

// Reads the picture at `path`; `maxBytes` is the most its decoded image may
// take (tests pass a smaller one). Nothing is shown or reported here. The
// size a picture needs is its header's; for a GIF, the logical screen its
// frames are drawn on when that is larger (the reader decodes every frame
// to it).
PictureFile readPictureFile(const QString &path, qint64 maxBytes = pictureByteBound());

// Lets the readers that decode a picture over time (the movie that plays an
// animation) take frames of `size`: raises the allocation limit of every
// image reader of the process to what such a frame needs, when it is lower,
// and never past the bound. Meant for a picture readPictureFile has read.
void allowFramesOf(QSize size);

} // namespace glimmet::picture
