// A picture decoded by the desktop platform: the first image of the file, in
// the format it is drawn in (RGB32, or premultiplied ARGB32 with alpha),
// and whether the file holds more (an animated GIF, which the picture
// control then plays from its path).
#pragma once

#include "platform/Platform.h"

#include <QImage>

namespace glimmet::qt {

class QtPicture : public Picture {
public:
    QtPicture(QString path, QImage image, bool animated)
        : Picture(std::move(path)), image_(std::move(image)), animated_(animated)
    {
    }
    const QImage &image() const { return image_; }
    bool animated() const { return animated_; }

private:
    QImage image_;
    bool animated_;
};

// Reads JPG, GIF, BMP, cursor (.cur) and Amiga IFF ILBM/PBM files, and the
// other formats of Qt's image plugins (PictureFile.h); the format is
// told by the content. Null for anything that is not a regular file, does
// not decode, or would take more memory than the machine's bound.
std::shared_ptr<const Picture> loadPicture(const QString &path);

} // namespace glimmet::qt
