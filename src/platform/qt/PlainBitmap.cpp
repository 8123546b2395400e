#include "platform/qt/PlainBitmap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace glimmet::qt {

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0; // BI_RGB
// Below this many pixels one thread reads the whole picture.
constexpr qint64 kPixelsPerThread = 1 << 20;
constexpr int kMostThreads = 8;
// The rows that one read of a stripe takes, at most this many bytes.
constexpr qint64 kReadBytes = 1 << 20;

std::uint32_t le32(const uchar *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const uchar *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// Where the rows are and how they lie, from the two headers.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    qint64 rowsAt = 0;   // file offset of the first stored row
    qint64 rowBytes = 0; // a stored row with its padding to 4 bytes
};

bool readLayout(int fd, qint64 fileSize, qint64 maxBytes, Layout &out)
{
    uchar h[kFileHeaderSize + kInfoHeaderSize];
    if (::pread(fd, h, sizeof h, 0) != qint64(sizeof h) || h[0] != 'B' || h[1] != 'M')
        return false;
    const qint64 rowsAt = le32(h + 10);
    const qint64 infoSize = le32(h + 14);
    const auto width = std::int32_t(le32(h + 18));
    const auto height = std::int32_t(le32(h + 22));
    if (infoSize < kInfoHeaderSize || infoSize > 124 || rowsAt < kFileHeaderSize + infoSize)
        return false;
    if (le16(h + 26) != 1 || le16(h + 28) != 24 || le32(h + 30) != kUncompressed)
        return false;
    if (width <= 0 || height == 0 || height == INT_MIN)
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.topDown = height < 0;
    out.rowsAt = rowsAt;
    out.rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    if (qint64(out.width) * out.height * 4 > maxBytes)
        return false;
    return rowsAt + out.rowBytes * out.height <= fileSize;
}

void convertRow(const uchar *bgr, int width, QRgb *out)
{
    for (int x = 0; x < width; ++x, bgr += 3)
        out[x] = 0xff000000u | QRgb(bgr[2]) << 16 | QRgb(bgr[1]) << 8 | bgr[0];
}

// The image's pixels, taken once before the threads start (QImage::bits()
// and scanLine() may detach, which no two threads may do at once).
struct Pixels {
    uchar *bits;
    qsizetype bytesPerLine;
};

// Reads stored rows [first, end) into `out`; false on a short read.
bool readStripe(int fd, const Layout &l, int first, int end, Pixels out)
{
    const int perRead = int(std::max<qint64>(1, kReadBytes / l.rowBytes));
    std::vector<uchar> buffer(size_t(std::min(perRead, end - first) * l.rowBytes));
    for (int row = first; row < end; row += perRead) {
        const int rows = std::min(perRead, end - row);
        const qint64 bytes = rows * l.rowBytes;
        if (::pread(fd, buffer.data(), size_t(bytes), l.rowsAt + row * l.rowBytes) != bytes)
            return false;
        for (int i = 0; i < rows; ++i) {
            const int y = l.topDown ? row + i : l.height - 1 - (row + i);
            convertRow(buffer.data() + i * l.rowBytes, l.width,
                       reinterpret_cast<QRgb *>(out.bits + y * out.bytesPerLine));
        }
    }
    return true;
}

} // namespace

QImage readPlainBitmap(QFile &file, qint64 maxBytes)
{
    const int fd = file.handle();
    Layout l;
    if (fd < 0 || !readLayout(fd, file.size(), maxBytes, l))
        return {};
    QImage image(l.width, l.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const qint64 pixels = qint64(l.width) * l.height;
    const qint64 cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::clamp<qint64>(pixels / kPixelsPerThread, 1, std::min<qint64>(kMostThreads, cores)));
    const Pixels out{image.bits(), image.bytesPerLine()};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    const int per = (l.height + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int first = std::min(l.height, t * per);
        const int end = std::min(l.height, first + per);
        const auto read = [&ok, fd, &l, first, end, out] {
            if (!readStripe(fd, l, first, end, out))
                ok = false;
        };
        try {
            workers.emplace_back(read);
        } catch (const std::system_error &) {
            read(); // no thread to be had: this one reads the stripe
        }
    }
    if (!readStripe(fd, l, 0, std::min(l.height, per), out))
        ok = false;
    for (std::thread &w : workers)
        w.join();
    return ok ? image : QImage();
}

} // namespace glimmet::qt
