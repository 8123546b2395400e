// The desktop program's picture loader decodes IFF pictures by content.
#include "IffWriter.h"

#include "platform/ilbm/IlbmReader.h"
#include "platform/qt/QtPicture.h"
#include "support/Viewer.h"

#include <gtest/gtest.h>

using namespace glimmet;

namespace {

// Writes a deep picture under a .gif name, loads it through qt::loadPicture, and holds the result
// against decodeIlbm on the same bytes and against one pixel worked out by hand.
TEST(IlbmQtLoader, LoadsAnIffPictureWhateverItsName)
{
    test::IffPicture p;
    p.width = 20;
    p.height = 3;
    p.planes = 24;
    p.compression = 1;
    for (int i = 0; i < p.width * p.height; ++i)
        p.values.push_back(quint32(i * 0x030507));
    const QByteArray file = test::writeIff(p);
    test::Scratch scratch;
    const auto picture = qt::loadPicture(scratch.write(QStringLiteral("deep.gif"), file));
    ASSERT_NE(picture, nullptr);
    const auto &shown = static_cast<const qt::QtPicture &>(*picture);
    EXPECT_FALSE(shown.animated());
    EXPECT_EQ(shown.image(), ilbm::decodeIlbm(file).image);
    // Pixel 1 has the value 0x030507, and red is its low byte, so red is 7 and blue is 3.
    EXPECT_EQ(shown.image().pixel(1, 0), qRgb(0x07, 0x05, 0x03));

    // Forty bytes hold the 12-byte FORM header and a 28-byte BMHD chunk, but no pixel.
    EXPECT_EQ(qt::loadPicture(scratch.write(QStringLiteral("cut.gif"), file.left(40))), nullptr);
}

} // namespace
