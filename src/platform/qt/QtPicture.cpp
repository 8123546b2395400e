#include "platform/qt/QtPicture.h"

#include "platform/NativePath.h"
#include "platform/TextFile.h"
#include "platform/ilbm/IlbmPlugin.h"

#include <QImageReader>

namespace glimmet::qt {

std::shared_ptr<const Picture> loadPicture(const QString &path)
{
    if (!TextFile::isRegularFile(path))
        return nullptr;
    ilbm::registerIlbmFormat();
    const std::unique_ptr<QFile> file = NativePath::openFile(path);
    if (!file)
        return nullptr;
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const bool animation = reader.supportsAnimation();
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    // Another frame after the first makes it an animation.
    const bool animated = animation && (reader.imageCount() > 1 || reader.canRead());
    return std::make_shared<QtPicture>(path, std::move(image), animated);
}

} // namespace glimmet::qt
