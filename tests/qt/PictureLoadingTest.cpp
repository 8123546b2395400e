// The desktop picture path: the drawn format of loaded pictures and the
// picture control's kept stretched view.
#include "platform/qt/PictureView.h"
#include "platform/qt/QtPicture.h"
#include "support/Viewer.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

// A picture whose every pixel differs from its neighbours in all three
// channels, so that swapped channels, rows or columns show.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 ^ y * 3) & 255, (y * 29 + x * 7) & 255));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Loaded pictures are in the format painting draws without converting:
// RGB32, or premultiplied ARGB32 when they have alpha; the pixels stay.
TEST(PictureLoader, GivesPicturesInTheDrawnFormat)
{
    Scratch scratch;
    QImage translucent(4, 3, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 100, 50, 255));
    translucent.setPixel(1, 1, qRgba(255, 0, 0, 128));
    const QImage opaque = patterned(4, 3);
    struct Row {
        const char *name;
        QByteArray bytes;
        QImage::Format format;
        QImage pixels;
    };
    const Row rows[] = {
        {"alpha.png", encoded(translucent, "png"), QImage::Format_ARGB32_Premultiplied, translucent},
        {"opaque.png", encoded(opaque, "png"), QImage::Format_RGB32, opaque},
        {"palette.bmp", encoded(opaque.convertToFormat(QImage::Format_Indexed8), "bmp"), QImage::Format_RGB32,
         opaque.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32)},
        {"plain.bmp", encoded(opaque, "bmp"), QImage::Format_RGB32, opaque},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto picture =
            std::dynamic_pointer_cast<const QtPicture>(loadPicture(scratch.write(QString::fromLatin1(r.name), r.bytes)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().format(), r.format);
        EXPECT_EQ(picture->image(), r.pixels.convertToFormat(r.format));
    }
}

std::shared_ptr<const Picture> filled(const Scratch &scratch, const QString &name, QRgb left, QRgb right)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, right);
    return loadPicture(scratch.write(name, encoded(image, "bmp")));
}

// Stretched, a still picture is scaled once for the control's size and
// kept; a kept view of an older size or of the previous picture is never
// drawn.
TEST(PictureImageTest, StretchedViewFollowsSizeAndPicture)
{
    Scratch scratch;
    ImageControl model;
    model.setPicture(filled(scratch, QStringLiteral("rb.bmp"), qRgb(255, 0, 0), qRgb(0, 0, 255)));
    model.setStretch(true);
    PictureImage view(model, nullptr);
    view.resize(102, 52); // 100 x 50 inside the border
    QImage shown = view.grab().toImage();
    EXPECT_EQ(view.stretchedSize(), QSize(100, 50));
    EXPECT_EQ(shown.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(75, 25), qRgb(0, 0, 255));

    // Fault guarded: the view of the old size drawn after a resize, leaving
    // the right part of the wider control without the picture's right half.
    view.resize(202, 52);
    EXPECT_TRUE(view.stretchedSize().isEmpty());
    shown = view.grab().toImage();
    EXPECT_EQ(view.stretchedSize(), QSize(200, 50));
    EXPECT_EQ(shown.pixel(50, 25), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(150, 25), qRgb(0, 0, 255));

    // Fault guarded: the previous picture's view drawn for a new picture of
    // the same size.
    model.setPicture(filled(scratch, QStringLiteral("gy.bmp"), qRgb(0, 255, 0), qRgb(255, 255, 0)));
    EXPECT_TRUE(view.stretchedSize().isEmpty());
    shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(50, 25), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(150, 25), qRgb(255, 255, 0));

    // Without stretch the picture is drawn at its own size, cut off.
    model.setStretch(false);
    shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(30, 10), qRgb(255, 255, 0));
    EXPECT_NE(shown.pixel(150, 25), qRgb(255, 255, 0));
}

} // namespace
} // namespace glimmet::qt::test
