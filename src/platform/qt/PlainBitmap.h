// The fast path for the commonest large Windows bitmap: uncompressed
// (BI_RGB), 24 bits a pixel, one plane, an info header of 40 bytes or more,
// bottom-up or top-down. Its rows are read with pread in stripes, several
// threads at once, straight into the QImage::Format_RGB32 image that is
// drawn, with no copy of the file in memory; the pixels are those that
// QImageReader gives for the same file.
//
// Every other bitmap, and every file that is not one, is left to
// QImageReader: a null image then says "not taken", not "broken". A bitmap
// whose rows do not all fit in the file is not taken either, so that a short
// file gets QImageReader's outcome as before; nor is one whose image would
// take more than the bytes allowed (PictureFile::byteBound()).
#pragma once

#include <QFile>
#include <QImage>

namespace glimmet::qt {

// Reads the bitmap in `file` (open for reading; its position is not used
// and not moved), whose image may take at most `maxBytes`. Null when the
// file is not such a bitmap.
QImage readPlainBitmap(QFile &file, qint64 maxBytes);

} // namespace glimmet::qt
