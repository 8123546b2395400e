#include "platform/qt/QtPicture.h"

#include "platform/PictureFile.h"
#include "platform/qt/PlainBitmap.h"

namespace glimmet::qt {

namespace {

// Converts `image` once into the format that painting draws without a
// conversion of its own: RGB32, or premultiplied ARGB32 when it has alpha.
void toDrawnFormat(QImage &image)
{
    const QImage::Format drawn =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != drawn)
        image.convertTo(drawn);
}

} // namespace

std::shared_ptr<const Picture> loadPicture(const QString &path)
{
    const std::unique_ptr<PictureFile> file = PictureFile::open(path);
    if (!file)
        return nullptr;
    if (QImage bitmap = readPlainBitmap(file->file(), PictureFile::byteBound()); !bitmap.isNull())
        return std::make_shared<QtPicture>(path, std::move(bitmap), false);
    QImageReader &reader = file->reader();
    reader.setAutoTransform(true);
    const bool animation = reader.supportsAnimation();
    QImage image = file->read();
    if (image.isNull())
        return nullptr;
    toDrawnFormat(image);
    // Another frame after the first makes it an animation.
    const bool animated = animation && (reader.imageCount() > 1 || reader.canRead());
    return std::make_shared<QtPicture>(path, std::move(image), animated);
}

} // namespace glimmet::qt
