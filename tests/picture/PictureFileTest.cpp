// Reading picture files: large pictures load, up to the machine's bound;
// a picture bomb is refused before anything is allocated.
#include "platform/headless/HeadlessPlatform.h"
#include "platform/picture/PictureFile.h"
#include "support/PictureBytes.h"
#include "support/Viewer.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace glimmet::picture {
namespace {

using test::Scratch;

constexpr qint64 kMiB = qint64(1) << 20;

TEST(PictureByteBound, IsAQuarterOfTheMemoryAndAtMostTwoGiB)
{
    struct Row {
        qint64 memory;
        qint64 bound;
    };
    const Row rows[] = {
        {qint64(1) << 30, 256 * kMiB},      // 1 GiB
        {qint64(4) << 30, qint64(1) << 30}, // 4 GiB
        {qint64(8) << 30, qint64(1) << 31}, // 8 GiB: the most
        {qint64(64) << 30, qint64(1) << 31},
        {0, 256 * kMiB}, // not known
    };
    for (const Row &r : rows)
        EXPECT_EQ(pictureByteBound(r.memory), r.bound) << r.memory;
    EXPECT_LE(pictureByteBound(), qint64(1) << 31);
    EXPECT_GT(pictureByteBound(), 0);
}

// Fault guarded: a 12000 x 9000 PNG (432 MB decoded) was refused by the
// image reader's allocation limit of 128 MB and showed as a black frame.
TEST(PictureFileRead, ALargePictureLoadsUpToTheBound)
{
    Scratch scratch;
    const QSize size(12000, 9000);
    const QString path = scratch.write(QStringLiteral("scan.png"), test::blackPng(size));
    const int limitBefore = QImageReader::allocationLimit();

    const PictureFile read = readPictureFile(path);
    EXPECT_EQ(read.image.size(), size);
    EXPECT_FALSE(read.animated);
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore) << "the limit is set back after the read";

    // On a machine whose bound is smaller than what the picture needs.
    EXPECT_TRUE(readPictureFile(path, 256 * kMiB).image.isNull());
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);

    // The script platform loads it too.
    HeadlessPlatform host;
    EXPECT_TRUE(host.platform().pictures.load(path));
}

// Fault guarded: a GIF's frames are decoded to its logical screen, which
// its first image's size (what the reader reports) does not tell; a GIF
// whose screen needs 168 MB was refused at the default limit.
TEST(PictureFileRead, AGifNeedsItsWholeScreen)
{
    Scratch scratch;
    const QSize screen(7000, 6000);
    const QString path = scratch.write(QStringLiteral("poster.gif"), test::animatedGif(2, 0, 2, screen));
    const PictureFile read = readPictureFile(path);
    EXPECT_EQ(read.image.size(), screen);
    EXPECT_TRUE(read.animated);
    EXPECT_TRUE(readPictureFile(path, 64 * kMiB).image.isNull()) << "refused past a smaller bound";
}

// A tiny file whose header claims 100000 x 100000 pixels (40 GB decoded),
// or a GIF whose screen is 65535 x 65535, is refused by both loaders,
// whatever the machine.
TEST(PictureFileRead, APictureBombIsRefused)
{
    Scratch scratch;
    const struct {
        const char *name;
        QByteArray bytes;
    } bombs[] = {
        {"bomb.png", test::pngClaiming(QSize(100000, 100000))},
        {"bomb.gif", test::animatedGif(1, std::nullopt, 2, QSize(65535, 65535))},
    };
    for (const auto &bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        ASSERT_LT(bomb.bytes.size(), 4096);
        const QString path = scratch.write(QString::fromLatin1(bomb.name), bomb.bytes);
        EXPECT_TRUE(readPictureFile(path).image.isNull());
        EXPECT_TRUE(readPictureFile(path, qint64(1) << 31).image.isNull());
        HeadlessPlatform host;
        EXPECT_FALSE(host.platform().pictures.load(path));
    }
}

} // namespace
} // namespace glimmet::picture
