// The fast reader of plain (uncompressed, 24-bit) bitmaps against
// QImageReader: the same pixels for every layout it takes, and every other
// file left to the image reader with the image reader's outcome.
#include "platform/PictureFile.h"
#include "platform/qt/PlainBitmap.h"
#include "platform/qt/QtPicture.h"
#include "PictureSamples.h"
#include "support/Viewer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

constexpr qint64 kMiB = qint64(1) << 20;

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
    return readPlainBitmap(file, PictureFile::byteBound());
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
        ASSERT_EQ(picture == nullptr, expected.isNull());
        if (!picture)
            continue;
        const QImage read = picture->image();
        if (r.whole) {
            EXPECT_EQ(read, expected.convertToFormat(read.format()));
        } else {
            EXPECT_EQ(read.size(), expected.size());
        }
    }
}

// A bitmap whose image takes more than the bound is not read by the fast
// path (the image reader then refuses it under the same bound).
TEST(PlainBitmap, KeepsTheBound)
{
    Scratch scratch;
    const QByteArray bmp = encoded(patterned(1200, 1000), "bmp"); // 4.8 MB drawn
    QFile file(scratch.write(QStringLiteral("big.bmp"), bmp));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readPlainBitmap(file, 4 * kMiB).isNull());
    EXPECT_EQ(readPlainBitmap(file, 5 * kMiB).size(), QSize(1200, 1000));
}

} // namespace
} // namespace glimmet::qt::test
