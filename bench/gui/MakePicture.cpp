// make_picture FILE WIDTH HEIGHT: writes a picture of WIDTH x HEIGHT pixels
// to FILE, in the format its name ends in (bmp: 24 bits a pixel, png: 8 bits
// a channel, no alpha; jpg: quality 90). The content looks like a photograph
// to the encoders: smooth colour gradients with a little noise, so that PNG
// and JPG compress it as much as they compress a real one, and the same
// every run. Exit status 1 when the file cannot be written.
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    std::uint32_t seed = 42;
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16; // -16 .. 15
            const double r = 128 + 100 * std::sin(6.0 * fx + 2.0 * fy);
            const double g = 128 + 100 * std::sin(4.0 * fy - 3.0 * fx * fy);
            const double b = 128 + 90 * std::cos(5.0 * (fx - fy));
            line[3 * x + 0] = uchar(std::clamp(int(r) + noise, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(int(g) + noise, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(int(b) + noise, 0, 255));
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_picture FILE WIDTH HEIGHT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "make_picture: no picture of %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    QImageWriter writer(path);
    if (writer.format() == "jpg" || writer.format() == "jpeg")
        writer.setQuality(90);
    if (!writer.write(photoLike(width, height))) {
        std::fprintf(stderr, "make_picture: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
