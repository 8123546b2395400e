// The desktop picture path: the drawn format of loaded pictures and the
// picture control's kept stretched view.
#include "platform/qt/PictureView.h"
#include "platform/qt/QtPicture.h"
#include "PictureSamples.h"
#include "support/Viewer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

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

// A JPG much larger than the screen loads as a first view, decoded at
// 1/2, 1/4 or 1/8 of its size so that it still covers the screen; the rest
// load whole, as they did.
TEST(PictureLoader, DecodesAFirstViewOfAHugeJpg)
{
    Scratch scratch;
    const QString jpg = scratch.write(QStringLiteral("huge.jpg"), encoded(QImage(1700, 1300, QImage::Format_RGB32), "jpg"));
    const QString png = scratch.write(QStringLiteral("huge.png"), encoded(QImage(1700, 1300, QImage::Format_RGB32), "png"));
    struct Row {
        QString path;
        QSize screen;
        QSize first; // the image before complete()
    };
    const Row rows[] = {
        {jpg, QSize(800, 600), QSize(850, 650)}, // 1/2
        {jpg, QSize(400, 300), QSize(425, 325)}, // 1/4
        {jpg, QSize(100, 100), QSize(213, 163)}, // 1/8 (rounded), at most
        {jpg, QSize(1000, 600), QSize(1700, 1300)}, // not twice the screen's width
        {jpg, QSize(), QSize(1700, 1300)},          // no screen told
        {png, QSize(400, 300), QSize(1700, 1300)},  // no cheaper smaller decode
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path.toStdString() + " on " + std::to_string(r.screen.width()));
        const auto picture = std::dynamic_pointer_cast<const QtPicture>(loadPicture(r.path, r.screen));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(1700, 1300));
        EXPECT_EQ(picture->image().size(), r.first);
        EXPECT_EQ(picture->isComplete(), r.first == QSize(1700, 1300));
        EXPECT_TRUE(picture->complete());
        EXPECT_EQ(picture->image().size(), QSize(1700, 1300));
        EXPECT_EQ(picture->image().format(), QImage::Format_RGB32);
    }
}

// Fault guarded: a first view left on the screen (or its stretched view
// kept) after the whole picture was decoded.
TEST(PictureImageTest, FirstViewIsReplacedByTheWholePicture)
{
    Scratch scratch;
    QImage source(1700, 1300, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 1300; ++y)
        for (int x = 0; x < 850; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = scratch.write(QStringLiteral("huge.jpg"), encoded(source, "jpg"));
    ImageControl model;
    model.setPicture(loadPicture(path, QSize(400, 300)));
    model.setStretch(true);
    PictureImage view(model, nullptr);
    view.resize(202, 102);
    ASSERT_EQ(view.currentImage().size(), QSize(425, 325));
    QImage shown = view.grab().toImage();
    EXPECT_EQ(view.stretchedSize(), QSize(200, 100));
    EXPECT_GT(qRed(shown.pixel(50, 50)), 200);
    EXPECT_GT(qBlue(shown.pixel(150, 50)), 200);

    // The paint asked for the whole picture; it comes in the event loop,
    // and the stretched view is made again from it.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentImage().size(), QSize(1700, 1300));
    shown = view.grab().toImage();
    EXPECT_EQ(view.stretchedSize(), QSize(200, 100));
    EXPECT_GT(qRed(shown.pixel(50, 50)), 200);
    EXPECT_GT(qBlue(shown.pixel(150, 50)), 200);

    // Without stretch the first view is drawn at the picture's own size:
    // the red half reaches past the control's right edge.
    model.setPicture(loadPicture(path, QSize(400, 300)));
    model.setStretch(false);
    ASSERT_EQ(view.currentImage().size(), QSize(425, 325));
    shown = view.grab().toImage();
    EXPECT_GT(qRed(shown.pixel(150, 50)), 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentImage().size(), QSize(1700, 1300));
}

} // namespace
} // namespace glimmet::qt::test
