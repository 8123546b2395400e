// The IFF picture reader on crafted files whose pixels are known: one case
// a layout, each written both uncompressed and with ByteRun1; and damaged
// files, which must give a null image and their fault.
#include "IffWriter.h"

#include "platform/ilbm/IlbmReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace glimmet;
using namespace glimmet::ilbm;
using glimmet::test::IffPicture;
using glimmet::test::iffChunk;
using glimmet::test::iffForm;
using glimmet::test::writeIff;

namespace {

// Builds pictures and chunks in memory, passes them to decodeIlbm, and checks the fault and the
// image that come back. A layout case pairs a picture description with the pixels worked out for
// it; writeIff turns the description into a file and expectPixels compares the decoded image with
// the list. Damaged files are glued together from separate chunks, so that a header, a length or a
// body can disagree with the rest. The tests share no state, since the helpers return new values
// on every call.
std::vector<QRgb> rampPalette(int n)
{
    std::vector<QRgb> palette;
    // Entry 1 is (15, 250, 38). Red ends in the nibble 7 or f, so no entry looks like one of a
    // 4-bit map, and 37 is odd, so blue alone tells up to 256 entries apart. A wrong index
    // therefore shows as a wrong pixel.
    for (int i = 0; i < n; ++i)
        palette.push_back(qRgb((i * 8 + 7) & 0xff, 255 - ((i * 5) & 0xff), (i * 37 + 1) & 0xff));
    return palette;
}

// Integer division drops the odd bit: ramp entry 5, (47, 230, 186), becomes (23, 115, 93). Alpha
// stays opaque because qRgb sets it to 255.
QRgb half(QRgb c)
{
    return qRgb(qRed(c) / 2, qGreen(c) / 2, qBlue(c) / 2);
}

constexpr QRgb kClear = 0; // any colour with alpha 0

// The picture's values and the expected list must have the same length, width times height. The
// compression in the picture does not matter, as the test sets it for each run.
struct LayoutCase {
    const char *name;
    IffPicture picture;
    std::vector<QRgb> expected; // row by row; kClear for a transparent pixel
};

// Fields not set here keep the defaults of IffPicture. A value is a colour index, a HAM code, or
// in deep pictures the colour itself with red in the low byte.
IffPicture picture(int width, int height, int planes, std::vector<quint32> values)
{
    IffPicture p;
    p.width = width;
    p.height = height;
    p.planes = planes;
    p.values = std::move(values);
    return p;
}

// The picture comes in by value, so the change works on a copy that is then returned. That lets a
// table entry be written as one expression.
IffPicture with(IffPicture p, const std::function<void(IffPicture &)> &change)
{
    change(p);
    return p;
}

std::vector<LayoutCase> layoutCases()
{
    const std::vector<QRgb> pal32 = rampPalette(32);
    // Twice as long as Extra Half-Brite may use: there index 40 must give entry 8 at half
    // brightness, never entry 40, which this map does have.
    const std::vector<QRgb> pal64 = rampPalette(64);
    const std::vector<QRgb> pal256 = rampPalette(256);
    // Every channel has low bits set, so a HAM change that wiped them would show. In HAM6, 0x2a
    // puts a in the upper nibble of red, 0x12 to 0xa2; in HAM8, 0xbf sets the upper six bits and
    // keeps the lower two, 0x12 to 0xfe.
    const QRgb edge = qRgb(0x12, 0x34, 0x56);
    std::vector<QRgb> hamPalette = rampPalette(64);
    // Colour 0 is what a HAM row starts from. The second HAM6 row opens with 0x1f, which changes
    // blue only and must give (0x12, 0x34, 0xf6), with nothing carried over from the row above.
    hamPalette[0] = edge;
    const QRgb one = hamPalette[1];
    return {
        {"Extra Half-Brite: 32 to 63 are 0 to 31 at half brightness",
         with(picture(8, 1, 6, {0, 5, 31, 32, 37, 63, 1, 33}),
              [&](IffPicture &p) { p.cmap = pal32, p.camg = 0x80; }),
         {pal32[0], pal32[5], pal32[31], half(pal32[0]), half(pal32[5]), half(pal32[31]), pal32[1], half(pal32[1])}},
        {"Extra Half-Brite ignores colour map entries past 31",
         with(picture(2, 1, 6, {40, 8}), [&](IffPicture &p) { p.cmap = pal64, p.camg = 0x80; }),
         {half(pal64[8]), pal64[8]}},
        {"six planes without the flag index the colour map",
         with(picture(2, 1, 6, {32, 63}), [&](IffPicture &p) { p.cmap = pal64; }), {pal64[32], pal64[63]}},
        {"PBM: a byte a pixel, odd rows padded",
         with(picture(3, 2, 8, {0, 200, 255, 17, 1, 2}),
              [&](IffPicture &p) { p.formType = "PBM ", p.cmap = pal256; }),
         {pal256[0], pal256[200], pal256[255], pal256[17], pal256[1], pal256[2]}},
        {"PBM transparent colour",
         with(picture(3, 1, 8, {9, 7, 9}),
              [&](IffPicture &p) { p.formType = "PBM ", p.cmap = pal256, p.masking = 2, p.transparentColour = 9; }),
         {kClear, pal256[7], kClear}},
        {"mask plane: a clear bit is transparent",
         with(picture(4, 2, 2, {0, 1, 2, 3, 3, 2, 1, 0}),
              [&](IffPicture &p) {
                  p.cmap = rampPalette(4), p.masking = 1;
                  // True means drawn. Index 0 is drawn in the first and the last pixel while
                  // indexes 1, 2 and 3 are hidden elsewhere, so transparency has to come from the
                  // mask and not from the index.
                  p.mask = {true, false, true, false, false, false, true, true};
              }),
         {rampPalette(4)[0], kClear, rampPalette(4)[2], kClear, kClear, kClear, rampPalette(4)[1], rampPalette(4)[0]}},
        {"transparent colour index",
         with(picture(4, 1, 2, {0, 1, 2, 3}),
              [&](IffPicture &p) { p.cmap = rampPalette(4), p.masking = 2, p.transparentColour = 2; }),
         {rampPalette(4)[0], rampPalette(4)[1], kClear, rampPalette(4)[3]}},
        {"lasso masking draws the picture whole",
         with(picture(2, 1, 1, {0, 1}), [&](IffPicture &p) { p.cmap = rampPalette(2), p.masking = 3; }),
         {rampPalette(2)[0], rampPalette(2)[1]}},
        {"old 4-bit colour map is widened",
         with(picture(2, 1, 1, {0, 1}),
              [&](IffPicture &p) { p.flags = 0, p.cmap = std::vector<QRgb>{qRgb(0xf0, 0, 0x80), qRgb(0x10, 0x20, 0x30)}; }),
         {qRgb(0xff, 0, 0x88), qRgb(0x11, 0x22, 0x33)}},
        {"the 8-bit flag keeps a colour map with zero low nibbles",
         with(picture(2, 1, 1, {0, 1}),
              [&](IffPicture &p) { p.cmap = std::vector<QRgb>{qRgb(0xf0, 0, 0x80), qRgb(0x10, 0x20, 0x30)}; }),
         {qRgb(0xf0, 0, 0x80), qRgb(0x10, 0x20, 0x30)}},
        {"a colour map with one 8-bit value is kept",
         with(picture(2, 1, 1, {0, 1}),
              [&](IffPicture &p) { p.flags = 0, p.cmap = std::vector<QRgb>{qRgb(0xf0, 0, 0x80), qRgb(0x10, 0x20, 0x31)}; }),
         {qRgb(0xf0, 0, 0x80), qRgb(0x10, 0x20, 0x31)}},
        {"no colour map: grey levels",
         picture(4, 1, 2, {0, 1, 2, 3}), {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)}},
        {"an index past the colour map is black",
         with(picture(2, 1, 2, {1, 3}), [&](IffPicture &p) { p.cmap = rampPalette(2); }),
         {rampPalette(2)[1], qRgb(0, 0, 0)}},
        {"HAM6 starts each row from colour 0 and changes upper nibbles",
         with(picture(5, 2, 6, {0x2a, 0x15, 0x01, 0x3f, 0x00, 0x1f, 0x2a, 0x3a, 0x01, 0x01}),
              [&](IffPicture &p) { p.cmap = std::vector<QRgb>(hamPalette.begin(), hamPalette.begin() + 16), p.camg = 0x800; }),
         {qRgb(0xa2, 0x34, 0x56), qRgb(0xa2, 0x34, 0x56), one, qRgb(qRed(one), 0xf0 | (qGreen(one) & 0x0f), qBlue(one)), edge,
          qRgb(0x12, 0x34, 0xf6), qRgb(0xa2, 0x34, 0xf6), qRgb(0xa2, 0xa4, 0xf6), one, one}},
        {"HAM8 changes the upper six bits",
         with(picture(3, 1, 8, {0xbf, 0x41, 0xc0}), [&](IffPicture &p) { p.cmap = hamPalette, p.camg = 0x800; }),
         {qRgb(0xfe, 0x34, 0x56), qRgb(0xfe, 0x34, 0x06), qRgb(0xfe, 0x00, 0x06)}},
        {"24 planes: red, green, blue",
         picture(3, 1, 24, {0x563412, 0xffffff, 0x0000a0}), {qRgb(0x12, 0x34, 0x56), qRgb(255, 255, 255), qRgb(0xa0, 0, 0)}},
        {"32 planes: and alpha",
         picture(2, 1, 32, {0x80563412, 0xff000001}), {qRgba(0x12, 0x34, 0x56, 0x80), qRgba(1, 0, 0, 0xff)}},
        {"24 planes with a mask plane",
         with(picture(2, 1, 24, {0x563412, 0x010203}), [](IffPicture &p) { p.masking = 1, p.mask = {false, true}; }),
         {kClear, qRgb(3, 2, 1)}},
        {"17 pixels wide: a second plane word",
         with(picture(17, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
              [](IffPicture &p) { p.cmap = std::vector<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)}; }),
         {qRgb(4, 5, 6), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3),
          qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3),
          qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(4, 5, 6)}},
    };
}

// A failed ASSERT leaves only this function, so the caller goes on with its next case. The size
// checks must come before the loops, because the index into the expected list is computed from the
// image's own width.
void expectPixels(const QImage &image, const LayoutCase &c)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), c.picture.width);
    ASSERT_EQ(image.height(), c.picture.height);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = c.expected[size_t(y * image.width() + x)];
            const QRgb got = image.pixel(x, y);
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // A transparent pixel may have any colour beneath, so its alpha alone is compared.
            // Other pixels must match in all four channels, which covers the half-transparent one
            // of the 32-plane case.
            if (qAlpha(want) == 0)
                EXPECT_EQ(qAlpha(got), 0);
            else
                EXPECT_EQ(got, want) << std::hex << got << " instead of " << want;
        }
    }
}

TEST(IlbmReader, DecodesEachLayoutPackedAndUnpacked)
{
    for (const LayoutCase &c : layoutCases()) {
        // Both forms must decode to the same list, so a mistake in unpacking shows up as a failure
        // in the ByteRun1 run alone.
        for (quint8 compression : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << (compression ? ", ByteRun1" : ", uncompressed"));
            IffPicture p = c.picture;
            p.compression = compression;
            const IlbmImage decoded = decodeIlbm(writeIff(p));
            // Not fatal: after a fault the null image stops expectPixels, and the remaining
            // layouts are still tried.
            EXPECT_EQ(decoded.fault, IlbmFault::None);
            expectPixels(decoded.image, c);
        }
    }
}

TEST(IlbmReader, SkipsOtherChunksAndOddPadding)
{
    IffPicture p = picture(2, 1, 1, {1, 0});
    p.cmap = std::vector<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)};
    // The three bytes of "odd" are followed by a pad byte that the chunk length leaves out. A
    // reader that forgot it would look for BMHD one byte early. The last chunk checks that data
    // after BODY does no harm.
    const QByteArray chunks = iffChunk("ANNO", "odd") + glimmet::test::iffChunks(p) + iffChunk("DPPS", "x");
    const IlbmImage decoded = decodeIlbm(iffForm("ILBM", chunks));
    ASSERT_EQ(decoded.fault, IlbmFault::None);
    EXPECT_EQ(decoded.image.pixel(0, 0), qRgb(4, 5, 6));
}

// A small valid file, both layouts, packed.
QByteArray sampleFile(const QByteArray &form)
{
    // Five pixels take 2 bytes in each ILBM plane row and 6 bytes in a PBM row, so both layouts
    // have row padding. The 15 values are 5 times 3.
    IffPicture p = picture(5, 3, 8, std::vector<quint32>(15, 7));
    p.formType = form;
    p.compression = 1;
    p.cmap = rampPalette(256);
    return writeIff(p);
}

// Guards against reading past the data: every cut of a file fails cleanly.
TEST(IlbmReader, EveryTruncationFails)
{
    for (const char *form : {"ILBM", "PBM "}) {
        const QByteArray file = sampleFile(form);
        // The whole file has to decode first; otherwise the failures below would prove nothing
        // about the cuts.
        ASSERT_EQ(decodeIlbm(file).fault, IlbmFault::None);
        // Runs from the empty file to the one that lacks only its last byte, so cuts fall inside
        // chunk headers, the colour map and the packed rows alike.
        for (qsizetype n = 0; n < file.size(); ++n) {
            // A copy of exactly n bytes, so that the sanitizers see a read past it.
            const QByteArray cut(file.constData(), n);
            const IlbmImage decoded = decodeIlbm(cut);
            EXPECT_NE(decoded.fault, IlbmFault::None) << form << " cut at " << n;
            EXPECT_TRUE(decoded.image.isNull());
        }
    }
}

// Gives the header chunk alone, so the picture needs no values and the size can be one that no
// body in the test would fill. Masking and compression are narrowed to a byte.
QByteArray bmhd(int width, int height, int planes, int masking = 0, int compression = 0)
{
    IffPicture p = picture(width, height, planes, {});
    p.masking = quint8(masking);
    p.compression = quint8(compression);
    return glimmet::test::iffHeader(p);
}

// Writes the given length whatever the size of the data, most significant byte first, and adds no
// pad byte. With 0x7fffffff and "abc" the chunk claims two gigabytes and holds three bytes. The id
// must have at least four characters.
QByteArray withLength(const char *id, quint32 length, const QByteArray &data)
{
    QByteArray out(id, 4);
    for (int shift : {24, 16, 8, 0})
        out.append(char((length >> shift) & 0xff));
    return out + data;
}

struct BadCase {
    const char *name;
    QByteArray file;
    IlbmFault fault;
};

TEST(IlbmReader, DamagedFilesFailWithTheirFault)
{
    // Enough for a picture of 1 by 1 in one plane, which takes 2 bytes, so those cases fail for
    // their header and not for their body. At 64 by 2 the picture needs 16 bytes and the same body
    // is too short.
    const QByteArray tinyBody = iffChunk("BODY", QByteArray(4, '\0'));
    const QByteArray good = sampleFile("ILBM");
    QByteArray longForm = good;
    // Byte 7 is the lowest of the FORM length, which now claims two bytes more than there are.
    // Nothing carries into byte 6, so the sample's low length byte has to stay below 254.
    longForm[7] = char(uchar(longForm[7]) + 2);
    IffPicture ham7 = picture(1, 1, 7, {0});
    ham7.camg = 0x800;
    IffPicture pbmMask = picture(2, 1, 8, {0, 0});
    pbmMask.formType = "PBM ";
    pbmMask.masking = 1;
    // The expected fault also fixes which check wins: 12 planes need 24 bytes, yet the 4-byte body
    // must give Unsupported. In the packed bodies 0x07 announces 8 literal bytes and 2 follow,
    // which is Truncated; 0xfd repeats a byte 4 times and 0x02 copies 3 bytes, both too many for
    // the 2-byte row of 16 pixels, which is BadBody.
    const std::vector<BadCase> cases = {
        {"empty", QByteArray(), IlbmFault::NotIlbm},
        {"a sound, not a picture", iffForm("8SVX", iffChunk("VHDR", QByteArray(20, '\0'))), IlbmFault::NotIlbm},
        {"FORM longer than the file", longForm, IlbmFault::Truncated},
        {"CMAP longer than the FORM", iffForm("ILBM", bmhd(1, 1, 1) + withLength("CMAP", 0x7fffffff, "abc")),
         IlbmFault::Truncated},
        {"BODY longer than the FORM", iffForm("ILBM", bmhd(1, 1, 1) + withLength("BODY", 0xffffffff, "ab")),
         IlbmFault::Truncated},
        {"BODY shorter than the picture", iffForm("ILBM", bmhd(64, 2, 1) + tinyBody), IlbmFault::Truncated},
        {"packed BODY that ends inside a row", iffForm("ILBM", bmhd(64, 1, 1, 0, 1) + iffChunk("BODY", "\x07" "ab")),
         IlbmFault::Truncated},
        {"run past the end of its plane row", iffForm("ILBM", bmhd(16, 1, 1, 0, 1) + iffChunk("BODY", "\xfd" "a")),
         IlbmFault::BadBody},
        {"literal past the end of its plane row",
         iffForm("ILBM", bmhd(16, 1, 1, 0, 1) + iffChunk("BODY", QByteArray("\x02" "abc", 4))), IlbmFault::BadBody},
        {"no BMHD", iffForm("ILBM", tinyBody), IlbmFault::BadHeader},
        {"no BODY", iffForm("ILBM", bmhd(1, 1, 1)), IlbmFault::BadHeader},
        {"short BMHD", iffForm("ILBM", iffChunk("BMHD", QByteArray(10, '\0')) + tinyBody), IlbmFault::BadHeader},
        {"no width", iffForm("ILBM", bmhd(0, 1, 1) + tinyBody), IlbmFault::BadHeader},
        {"65535 by 65535", iffForm("ILBM", bmhd(65535, 65535, 1) + tinyBody), IlbmFault::TooLarge},
        {"12 planes", iffForm("ILBM", bmhd(1, 1, 12) + tinyBody), IlbmFault::Unsupported},
        {"no planes", iffForm("ILBM", bmhd(1, 1, 0) + tinyBody), IlbmFault::Unsupported},
        {"compression 2", iffForm("ILBM", bmhd(1, 1, 1, 0, 2) + tinyBody), IlbmFault::Unsupported},
        {"masking 4", iffForm("ILBM", bmhd(1, 1, 1, 4) + tinyBody), IlbmFault::Unsupported},
        {"HAM with 7 planes", writeIff(ham7), IlbmFault::Unsupported},
        {"PBM with 4 planes", iffForm("PBM ", bmhd(1, 1, 4) + tinyBody), IlbmFault::Unsupported},
        {"PBM with a mask plane", writeIff(pbmMask), IlbmFault::Unsupported},
    };
    for (const BadCase &c : cases) {
        const IlbmImage decoded = decodeIlbm(c.file);
        EXPECT_EQ(decoded.fault, c.fault) << c.name;
        EXPECT_TRUE(decoded.image.isNull()) << c.name;
    }
}

// Guards against allocating a huge image for a file that cannot fill it:
// a packed BODY too small for the picture is refused before decoding.
TEST(IlbmReader, RefusesABodyThatCannotHoldThePicture)
{
    // A plane row of 5000 pixels takes 626 bytes, so 8 planes and 6000 rows need 30,048,000.
    // ByteRun1 makes at most 128 bytes out of two, as 0x81 does here, so 1000 bytes give no more
    // than 64,000.
    const QByteArray file = iffForm("ILBM", bmhd(5000, 6000, 8, 0, 1) + iffChunk("BODY", QByteArray(1000, '\x81')));
    EXPECT_EQ(decodeIlbm(file).fault, IlbmFault::Truncated);
}

} // namespace
