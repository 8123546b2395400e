#include "platform/qt/QtPicture.h"

#include "platform/picture/PictureFile.h"

namespace glimmet::qt {

std::shared_ptr<const Picture> loadPicture(const QString &path)
{
    picture::PictureFile read = picture::readPictureFile(path);
    if (read.image.isNull())
        return nullptr;
    return std::make_shared<QtPicture>(path, std::move(read.image), read.animated);
}

} // namespace glimmet::qt
