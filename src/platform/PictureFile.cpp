#include "platform/PictureFile.h"

#include "platform/NativePath.h"
#include "platform/TextFile.h"
#include "platform/ilbm/IlbmPlugin.h"

#include <unistd.h>

#include <algorithm>

namespace glimmet {

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kMostBytes = qint64(1) << 31;
constexpr qint64 kUnknownMemoryBound = 256 * kMiB;

qint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize);
}

// The logical screen of a GIF (the size of its canvas) from the first ten
// bytes of the file; invalid for anything else.
QSize gifScreen(const QByteArray &head)
{
    if (head.size() < 10 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return QSize();
    const auto le16 = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    return QSize(le16(6), le16(8));
}

// The image reader's allocation limit (megabytes, for every reader of the
// process) for as long as the object lives, then the one before.
class AllocationLimit {
public:
    explicit AllocationLimit(qint64 bytes) : saved_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(int(std::max<qint64>(1, (bytes + kMiB - 1) / kMiB)));
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(saved_); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int saved_;
};

} // namespace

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

PictureFile::PictureFile(std::unique_ptr<QFile> file)
    : file_(std::move(file)), gifScreen_(gifScreen(file_->peek(10))), reader_(file_.get())
{
    reader_.setDecideFormatFromContent(true);
}

QImage PictureFile::read(qint64 maxBytes)
{
    // The header's size, when the format tells it before decoding: what the
    // picture needs, refused past the bound.
    const qint64 needed = std::max(decodedBytes(reader_.size(), reader_.imageFormat()),
                                   decodedBytes(gifScreen_, QImage::Format_ARGB32));
    if (needed > maxBytes)
        return QImage();
    const qint64 current = qint64(QImageReader::allocationLimit()) * kMiB;
    const AllocationLimit raised(std::min(std::max(needed, current), maxBytes));
    return reader_.read();
}

qint64 PictureFile::byteBound(qint64 physicalBytes)
{
    if (physicalBytes <= 0)
        return kUnknownMemoryBound;
    return std::min(physicalBytes / 4, kMostBytes);
}

qint64 PictureFile::byteBound()
{
    static const qint64 bound = byteBound(physicalMemory());
    return bound;
}

qint64 PictureFile::decodedBytes(QSize size, QImage::Format format)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    const int formatBits = format == QImage::Format_Invalid ? 0 : int(QImage::toPixelFormat(format).bitsPerPixel());
    const qint64 bits = std::max(32, formatBits);
    const qint64 lineBytes = (qint64(size.width()) * bits + 31) / 32 * 4;
    return lineBytes * size.height();
}

void PictureFile::allowFramesOf(QSize size)
{
    const qint64 needed = std::min(decodedBytes(size, QImage::Format_ARGB32), byteBound());
    const qint64 limit = qint64(QImageReader::allocationLimit()) * kMiB;
    if (limit > 0 && needed > limit)
        QImageReader::setAllocationLimit(int((needed + kMiB - 1) / kMiB));
}

} // namespace glimmet
