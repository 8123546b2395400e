#include "platform/qt/QtPicture.h"

#include "platform/PictureFile.h"

namespace glimmet::qt {

std::shared_ptr<const Picture> loadPicture(const QString &path)
{
    const std::unique_ptr<PictureFile> file = PictureFile::open(path);
    if (!file)
        return nullptr;
    QImageReader &reader = file->reader();
    reader.setAutoTransform(true);
    const bool animation = reader.supportsAnimation();
    QImage image = file->read();
    if (image.isNull())
        return nullptr;
    // Another frame after the first makes it an animation.
    const bool animated = animation && (reader.imageCount() > 1 || reader.canRead());
    return std::make_shared<QtPicture>(path, std::move(image), animated);
}

} // namespace glimmet::qt
