#include "support/PictureBytes.h"

#include <array>

namespace glimmet::test {

namespace {

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

void putChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    putBigEndian(out, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    putBigEndian(out, crc32(body));
}

// A PNG of `size` RGB pixels whose image data is `rows` rows of black.
QByteArray png(QSize size, int rows)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian(header, quint32(size.width()));
    putBigEndian(header, quint32(size.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    putChunk(out, "IHDR", header);
    // Each row: filter byte 0, then three bytes a pixel.
    const QByteArray raw(qsizetype(1 + 3 * qsizetype(size.width())) * rows, '\0');
    // qCompress gives a zlib stream behind four bytes of length.
    putChunk(out, "IDAT", qCompress(raw, 1).mid(4));
    putChunk(out, "IEND", QByteArray());
    return out;
}

void putLittleEndian16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray blackPng(QSize size)
{
    return png(size, size.height());
}

QByteArray pngClaiming(QSize size)
{
    return png(size, 1);
}

QByteArray animatedGif(int frames, std::optional<int> loops, int delayCs, QSize screen)
{
    QByteArray out("GIF89a");
    putLittleEndian16(out, screen.width());
    putLittleEndian16(out, screen.height());
    out.append("\x80\x00\x00", 3);              // a global table of two colours
    out.append("\x00\x00\x00\xff\xff\xff", 6); // black, white
    if (loops) {
        out.append("\x21\xff\x0b" "NETSCAPE2.0" "\x03\x01", 16);
        putLittleEndian16(out, *loops);
        out.append('\0');
    }
    for (int k = 0; k < frames; ++k) {
        out.append("\x21\xf9\x04\x00", 4); // graphic control: no disposal, no transparency
        putLittleEndian16(out, delayCs);
        out.append("\x00\x00", 2);
        out.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // the 1 x 1 image
        // LZW, minimum code size 2, 3-bit codes packed from the low bit:
        // clear (4), the colour index, end (5).
        const int index = k % 2;
        out.append('\x02');
        out.append('\x02');
        out.append(char(0x04 | (index << 3) | 0x40));
        out.append('\x01');
        out.append('\0');
    }
    out.append(';');
    return out;
}

} // namespace glimmet::test
