#include "platform/PictureFile.h"

#include "platform/NativePath.h"
#include "platform/TextFile.h"
#include "platform/ilbm/IlbmPlugin.h"

namespace glimmet {

std::unique_ptr<PictureFile> PictureFile::open(const QString &path)
{
    if (!TextFile::isRegularFile(path))
        return nullptr;
    ilbm::registerIlbmFormat();
    std::unique_ptr<QFile> file = NativePath::openFile(path);
    if (!file)
        return nullptr;
    return std::unique_ptr<PictureFile>(new PictureFile(std::move(file)));
}

PictureFile::PictureFile(std::unique_ptr<QFile> file) : file_(std::move(file)), reader_(file_.get())
{
    reader_.setDecideFormatFromContent(true);
}

} // namespace glimmet
