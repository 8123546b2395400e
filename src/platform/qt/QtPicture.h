// A picture decoded by the desktop platform: the first image of the file, in
// the format it is drawn in (RGB32, or premultiplied ARGB32 with alpha),
// and whether the file holds more (an animated GIF, which the picture
// control then plays from its path).
//
// A JPG much larger than the screen is first decoded smaller (the JPG
// decoder scales by 1/2, 1/4 or 1/8 for a fraction of the work): a first
// view that the picture control shows at once, then asks for the whole
// picture with complete(), after its first paint. Used on the GUI thread
// only.
#pragma once

#include "platform/Platform.h"

#include <QImage>

namespace glimmet::qt {

class QtPicture : public Picture {
public:
    QtPicture(QString path, QImage image, bool animated)
        : Picture(std::move(path)), image_(std::move(image)), size_(image_.size()), animated_(animated)
    {
    }
    // A still picture of `size` pixels of which only `firstView`, a smaller
    // decode, is there yet.
    QtPicture(QString path, QImage firstView, QSize size)
        : Picture(std::move(path)), image_(std::move(firstView)), size_(size), animated_(false)
    {
    }
    // The whole picture once decoded; before, the first view.
    const QImage &image() const { return image_; }
    // The picture's own size in pixels (the first view's is smaller).
    QSize size() const { return size_; }
    bool animated() const { return animated_; }
    // Whether image() is the whole picture.
    bool isComplete() const { return image_.size() == size_; }
    // Decodes the whole picture when only the first view is there; true
    // when image() then is the whole picture. When the file no longer
    // decodes, the first view stays and this says false (and decodes no
    // more).
    bool complete() const;

private:
    mutable QImage image_;
    QSize size_;
    bool animated_;
    mutable bool failed_ = false;
};

// Reads JPG, GIF, BMP, cursor (.cur) and Amiga IFF ILBM/PBM files, and the
// other formats of Qt's image plugins (PictureFile.h); the format is
// told by the content. Null for anything that is not a regular file, does
// not decode, or would take more memory than the machine's bound.
// `screen`, when valid, is the size in pixels that a first view must
// cover (the screen's); without it every picture is decoded whole.
std::shared_ptr<const Picture> loadPicture(const QString &path, QSize screen = QSize());

} // namespace glimmet::qt
