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

// The largest JPG scale-down (1/8, 1/4, 1/2) that still covers `screen`;
// 1 when the picture is not that much larger.
int firstViewDivisor(QSize size, QSize screen)
{
    for (int d : {8, 4, 2}) {
        if (size.width() / d >= screen.width() && size.height() / d >= screen.height())
            return d;
    }
    return 1;
}

// The whole picture of a still file, in the drawn format; null when it
// does not decode.
QImage readWhole(PictureFile &file)
{
    file.reader().setAutoTransform(true);
    QImage image = file.read();
    if (!image.isNull())
        toDrawnFormat(image);
    return image;
}

} // namespace

bool QtPicture::complete() const
{
    if (isComplete())
        return true;
    if (failed_)
        return false;
    const std::unique_ptr<PictureFile> file = PictureFile::open(path());
    QImage whole = file ? readWhole(*file) : QImage();
    if (whole.size() != size_) {
        failed_ = true;
        return false;
    }
    image_ = std::move(whole);
    return true;
}

std::shared_ptr<const Picture> loadPicture(const QString &path, QSize screen)
{
    const std::unique_ptr<PictureFile> file = PictureFile::open(path);
    if (!file)
        return nullptr;
    if (QImage bitmap = readPlainBitmap(file->file(), PictureFile::byteBound()); !bitmap.isNull())
        return std::make_shared<QtPicture>(path, std::move(bitmap), false);
    QImageReader &reader = file->reader();
    reader.setAutoTransform(true);
    if (screen.isValid() && reader.format() == "jpeg" && reader.transformation() == QImageIOHandler::TransformationNone) {
        const QSize size = reader.size();
        if (const int d = firstViewDivisor(size, screen); d > 1) {
            reader.setScaledSize(size / d);
            QImage first = file->read();
            if (!first.isNull()) {
                toDrawnFormat(first);
                return std::make_shared<QtPicture>(path, std::move(first), size);
            }
            // Not smaller: then as a whole, as any other picture.
            const std::unique_ptr<PictureFile> again = PictureFile::open(path);
            QImage whole = again ? readWhole(*again) : QImage();
            return whole.isNull() ? nullptr : std::make_shared<QtPicture>(path, std::move(whole), false);
        }
    }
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
