/*
 * Computes test pixels from their coordinates alone, so equal sizes give equal images, and encodes
 * images in memory.
 */
#include "PictureSamples.h"

#include <QBuffer>
#include <QImageWriter>

namespace glimmet::qt::test {

QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The mask wraps each channel into 0 to 255: at (7, 0) red is 259 & 255 = 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 ^ y * 3) & 255, (y * 29 + x * 7) & 255));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer keeps this pointer, so bytes must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

} // namespace glimmet::qt::test
