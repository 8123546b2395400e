// The desktop picture path: the fast reader of plain bitmaps against
// QImageReader, the drawn format of loaded pictures, and the picture
// control's kept stretched view.
#include "platform/qt/PictureView.h"
#include "platform/qt/PlainBitmap.h"
#include "platform/qt/QtPicture.h"
#include "support/Viewer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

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

QImage qtDecoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

void put32(QByteArray &bytes, int at, qint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

constexpr int kRowsAt = 10;   // file offset of the offset of the rows
constexpr int kHeight = 22;   // file offset of the height
constexpr int kBitCount = 28; // file offset of the bits a pixel (16 bits)

// The same bitmap stored top-down: negative height, rows first to last.
QByteArray topDown(const QByteArray &bmp, int width, int height)
{
    const int at = qFromLittleEndian<qint32>(bmp.constData() + kRowsAt);
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray out = bmp.left(at);
    for (int y = height - 1; y >= 0; --y)
        out += bmp.mid(at + y * rowBytes, rowBytes);
    put32(out, kHeight, -height);
    return out;
}

// The same bitmap with `gap` bytes between the headers and the rows.
QByteArray withGap(const QByteArray &bmp, int gap)
{
    const int at = qFromLittleEndian<qint32>(bmp.constData() + kRowsAt);
    QByteArray out = bmp.left(at) + QByteArray(gap, '\x5a') + bmp.mid(at);
    put32(out, kRowsAt, at + gap);
    put32(out, 2, qint32(out.size()));
    return out;
}

QImage readWithPlainBitmap(const Scratch &scratch, const QByteArray &bytes)
{
    QFile file(scratch.write(QStringLiteral("p.bmp"), bytes));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readPlainBitmap(file);
}

TEST(PlainBitmap, ReadsTheSamePixelsAsQImageReader)
{
    Scratch scratch;
    struct Row {
        const char *what;
        int width, height;
        bool topDown;
        int gap;
    };
    const Row rows[] = {
        {"one pixel", 1, 1, false, 0},
        {"rows padded by 3 bytes", 3, 2, false, 0},
        {"rows padded by 1 byte", 5, 7, false, 0},
        {"stored top-down", 5, 7, true, 0},
        {"rows after a gap", 6, 4, false, 12},
        // Several threads read it, each a stripe of rows.
        {"large, read in stripes", 2049, 1100, false, 0},
        {"large, top-down, read in stripes", 1500, 2001, true, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QImage source = patterned(r.width, r.height);
        QByteArray bmp = encoded(source, "bmp");
        if (r.topDown)
            bmp = topDown(bmp, r.width, r.height);
        if (r.gap)
            bmp = withGap(bmp, r.gap);
        const QImage expected = qtDecoded(bmp);
        ASSERT_EQ(expected, source);
        const QImage read = readWithPlainBitmap(scratch, bmp);
        EXPECT_EQ(read.format(), QImage::Format_RGB32);
        EXPECT_EQ(read, expected);
    }
}

// A bitmap the fast reader does not take goes to QImageReader, and the
// loaded picture is QImageReader's; a short file keeps QImageReader's
// outcome rather than getting rows of its own.
TEST(PlainBitmap, LeavesEveryOtherFileToQImageReader)
{
    Scratch scratch;
    const QImage source = patterned(9, 6);
    const QByteArray bmp = encoded(source, "bmp");
    // QImageWriter writes 24 bits a pixel; 32 bits, made by hand, rows
    // without padding, blue green red and a fourth byte.
    QByteArray deep = bmp.left(54);
    qToLittleEndian<quint16>(32, deep.data() + kBitCount);
    for (int y = source.height() - 1; y >= 0; --y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = source.pixel(x, y);
            deep += char(qBlue(c));
            deep += char(qGreen(c));
            deep += char(qRed(c));
            deep += '\0';
        }
    put32(deep, 2, qint32(deep.size()));
    ASSERT_FALSE(qtDecoded(deep).isNull());
    QByteArray zeroHigh = bmp;
    put32(zeroHigh, kHeight, 0);
    QByteArray rowsPastEnd = bmp;
    put32(rowsPastEnd, kRowsAt, qint32(bmp.size()));
    struct Row {
        const char *what;
        QByteArray bytes;
        bool whole; // all rows in the file: QImageReader's pixels are defined
    };
    const Row rows[] = {
        {"32 bits a pixel", deep, true},
        {"8 bits a pixel", encoded(source.convertToFormat(QImage::Format_Indexed8), "bmp"), true},
        {"a PNG", encoded(source, "png"), true},
        {"the last row cut short", bmp.left(bmp.size() - 1), false},
        {"the headers only", bmp.left(54), false},
        {"no rows", zeroHigh, true},
        {"rows said to start at the file's end", rowsPastEnd, false},
        {"empty", QByteArray(), true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(readWithPlainBitmap(scratch, r.bytes).isNull());
        const QImage expected = qtDecoded(r.bytes);
        const auto picture = std::dynamic_pointer_cast<const QtPicture>(
            loadPicture(scratch.write(QStringLiteral("other.bmp"), r.bytes)));
        ASSERT_EQ(picture != nullptr, !expected.isNull());
        if (picture && r.whole) {
            EXPECT_EQ(picture->image(), expected.convertToFormat(picture->image().format()));
        } else if (picture) {
            EXPECT_EQ(picture->image().size(), expected.size());
        }
    }
}

// A bitmap larger than QImageReader's allocation limit is refused as
// QImageReader refuses it, not read by the fast path.
TEST(PlainBitmap, KeepsQImageReadersAllocationLimit)
{
    Scratch scratch;
    const QByteArray bmp = encoded(patterned(1200, 1000), "bmp"); // 4.8 MB drawn
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(4);
    const QImage read = readWithPlainBitmap(scratch, bmp);
    const auto picture = loadPicture(scratch.write(QStringLiteral("big.bmp"), bmp));
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(read.isNull());
    EXPECT_EQ(picture, nullptr);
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
