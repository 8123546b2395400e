// Reading picture files: large pictures load, up to the machine's bound;
// a picture bomb is refused before anything is allocated.
#include "platform/headless/HeadlessPlatform.h"
#include "platform/PictureFile.h"
#include "support/PictureBytes.h"
#include "support/Viewer.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace glimmet {
namespace {

using test::Scratch;

constexpr qint64 kMiB = qint64(1) << 20;

// The first image of the picture at `path`, as the loaders read it, with
// `maxBytes` the most it may take.
QImage readPicture(const QString &path, qint64 maxBytes = PictureFile::byteBound())
{
    const std::unique_ptr<PictureFile> file = PictureFile::open(path);
    return file ? file->read(maxBytes) : QImage();
}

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
        EXPECT_EQ(PictureFile::byteBound(r.memory), r.bound) << r.memory;
    EXPECT_LE(PictureFile::byteBound(), qint64(1) << 31);
    EXPECT_GT(PictureFile::byteBound(), 0);
}

// Fault guarded: a 12000 x 9000 PNG (432 MB decoded) was refused by the
// image reader's allocation limit of 128 MB and showed as a black frame.
TEST(PictureFileRead, ALargePictureLoadsUpToTheBound)
{
    Scratch scratch;
    const QSize size(12000, 9000);
    const QString path = scratch.write(QStringLiteral("scan.png"), test::blackPng(size));
    const int limitBefore = QImageReader::allocationLimit();

    EXPECT_EQ(readPicture(path).size(), size);
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore) << "the limit is set back after the read";

    // On a machine whose bound is smaller than what the picture needs.
    EXPECT_TRUE(readPicture(path, 256 * kMiB).isNull());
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
    EXPECT_EQ(readPicture(path).size(), screen);
    EXPECT_TRUE(readPicture(path, 64 * kMiB).isNull()) << "refused past a smaller bound";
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
        EXPECT_TRUE(readPicture(path).isNull());
        EXPECT_TRUE(readPicture(path, qint64(1) << 31).isNull());
        HeadlessPlatform host;
        EXPECT_FALSE(host.platform().pictures.load(path));
    }
}

} // namespace
} // namespace glimmet
