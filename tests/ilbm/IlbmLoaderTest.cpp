// IFF pictures through the picture loaders: QImageReader with the plugin
// registered, and glimmet-script's loader at startup, both deciding by the
// content, whatever the file's name.
#include "IffWriter.h"

#include "platform/ilbm/IlbmHandler.h"
#include "platform/ilbm/IlbmPlugin.h"
#include "platform/ilbm/IlbmReader.h"
#include "support/Viewer.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>

using namespace glimmet;

namespace {

// Uses all four colours, so a wrong plane order or colour would show. The file has 80 bytes: 12
// for the FORM start, 28 for BMHD, 20 for CMAP and 20 for BODY. Each plane row of 2 bytes packs to
// 3, which makes 12 bytes of pixel data and no pad byte, so cutting even the last byte cuts into
// the picture.
QByteArray samplePicture()
{
    test::IffPicture p;
    p.width = 3;
    p.height = 2;
    p.planes = 2;
    p.compression = 1;
    p.cmap = std::vector<QRgb>{qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(1, 2, 3)};
    p.values = {0, 1, 2, 3, 2, 1};
    return test::writeIff(p);
}

class IlbmLoader : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so that QImageReader knows the format when the test
    // opens its file.
    void SetUp() override { ilbm::registerIlbmFormat(); }
    test::Scratch scratch;
};

// The ending .dat says nothing about the format, so only the content can lead to the right
// handler. The image is compared with what decodeIlbm makes of the same bytes, which shows that
// the way through QImageReader changes nothing.
TEST_F(IlbmLoader, QImageReaderDecidesByContent)
{
    const QString path = scratch.write(QStringLiteral("picture.dat"), samplePicture());
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(QImageReader::imageFormat(path), QByteArray("ilbm"));
    EXPECT_EQ(image, ilbm::decodeIlbm(samplePicture()).image);
}

TEST_F(IlbmLoader, QImageReaderTakesTheAmigaEndings)
{
    // Mixed letter case in the endings is intended, and the reader keeps its default settings
    // here.
    for (const char *name : {"a.iff", "b.ILBM", "c.lbm"}) {
        const QString path = scratch.write(QString::fromLatin1(name), samplePicture());
        EXPECT_FALSE(QImageReader(path).read().isNull()) << name;
    }
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("ilbm"));
    EXPECT_TRUE(QImageReader::supportedMimeTypes().contains("image/x-ilbm"));
}

// The picture starts at 4 and takes 80 bytes, so the device must stand at 84 afterwards, with
// "trailing" still unread.
TEST_F(IlbmLoader, ReadsFromTheDevicePositionAndStopsAtTheFormEnd)
{
    QByteArray bytes = "junk" + samplePicture() + "trailing";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(4);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    EXPECT_FALSE(reader.read().isNull());
    EXPECT_EQ(buffer.pos(), 4 + samplePicture().size());
}

// A device without a size, as a pipe: read piece by piece up to the FORM's
// end, and a FORM cut short does not load.
class Pipe : public QIODevice {
public:
    explicit Pipe(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // Makes QIODevice treat the data as a stream, so a reader cannot seek or rely on a size.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - at_);
        std::copy_n(bytes_.constData() + at_, n, data);
        at_ += n;
        // At the end it returns -1 and not 0, since for a sequential device 0 means that no data
        // is there yet, while -1 means none will come.
        return n > 0 ? n : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

TEST_F(IlbmLoader, ReadsASequentialDevice)
{
    const QByteArray good = samplePicture();
    for (const bool whole : {true, false}) {
        // The whole picture has further bytes after it, which must not disturb the read; the other
        // device ends one byte before the length given in the FORM.
        Pipe device(whole ? good + QByteArray("more") : good.left(good.size() - 1));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        ilbm::IlbmHandler handler;
        handler.setDevice(&device);
        QImage image;
        EXPECT_EQ(handler.read(&image), whole);
        // The handler must leave the image null when it reports a failure.
        EXPECT_EQ(image.isNull(), !whole);
    }
}

TEST_F(IlbmLoader, ADamagedPictureDoesNotLoad)
{
    const QByteArray good = samplePicture();
    // Losing 3 bytes removes exactly the last packed plane row, while the header and the colours
    // stay complete.
    const QString path = scratch.write(QStringLiteral("cut.iff"), good.left(good.size() - 3));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    EXPECT_TRUE(reader.read().isNull());
}

// glimmet-script: a picture name (the load handler's endings) with IFF
// content shows the picture; a damaged one an empty frame.
TEST(IlbmHeadlessLoader, StartupShowsAnIffPictureByContent)
{
    test::Scratch docs;
    const QByteArray good = samplePicture();
    // Half of the sample is 40 bytes, which ends right after the BMHD chunk: the content still
    // starts as an IFF picture but has no colours and no pixels.
    const struct {
        const char *name;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"amiga.bmp", good, true},
        {"cut.bmp", good.left(good.size() / 2), false},
    };
    for (const auto &c : cases) {
        // A new viewer for each case, so a picture shown by the first cannot be mistaken for one
        // loaded by the second.
        test::Viewer v;
        v.start(docs.write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(v.w->Image1.picture() != nullptr, c.shown) << c.name;
        // The image stays visible in both cases; only its picture tells whether the load worked.
        EXPECT_TRUE(v.w->Image1.visible()) << c.name;
    }
}

} // namespace
