#include "platform/ilbm/IlbmReader.h"

#include <algorithm>
#include <array>
#include <vector>

namespace glimmet::ilbm {

namespace {

constexpr quint32 kCamgExtraHalfBrite = 0x80;
constexpr quint32 kCamgHam = 0x800;
constexpr quint8 kBmhdCmapIsEightBit = 0x80;

enum Masking : quint8 { MaskNone = 0, MaskPlane = 1, MaskTransparentColour = 2, MaskLasso = 3 };
enum Compression : quint8 { CompressNone = 0, CompressByteRun1 = 1 };

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool hasId(const uchar *p, const char *id)
{
    return p[0] == uchar(id[0]) && p[1] == uchar(id[1]) && p[2] == uchar(id[2]) && p[3] == uchar(id[3]);
}

struct Header {
    int width = 0;
    int height = 0;
    int planes = 0;
    quint8 masking = MaskNone;
    quint8 compression = CompressNone;
    quint8 flags = 0;
    int transparentColour = 0;
};

// The chunks of one FORM, as views into the file.
struct Chunks {
    bool chunky = false; // FORM PBM
    bool haveHeader = false;
    Header header;
    QByteArrayView cmap;
    bool haveCmap = false;
    quint32 camg = 0;
    bool haveCamg = false;
    QByteArrayView body;
    bool haveBody = false;
};

Header readHeader(const uchar *p)
{
    Header h;
    h.width = be16(p);
    h.height = be16(p + 2);
    h.planes = p[8];
    h.masking = p[9];
    h.compression = p[10];
    h.flags = p[11];
    h.transparentColour = be16(p + 12);
    return h;
}

// Walks the chunks of the FORM at the start of `file`. The first BMHD,
// CMAP, CAMG and BODY count; a chunk that claims more bytes than the FORM
// holds makes the file truncated.
IlbmFault readChunks(QByteArrayView file, Chunks &out)
{
    if (!isIlbm(file))
        return IlbmFault::NotIlbm;
    const auto *data = reinterpret_cast<const uchar *>(file.data());
    const qint64 formLength = be32(data + 4);
    if (formLength < 4)
        return IlbmFault::BadHeader;
    if (formLength > file.size() - 8)
        return IlbmFault::Truncated;
    out.chunky = hasId(data + 8, "PBM ");
    const qint64 end = 8 + formLength;
    qint64 pos = 12;
    while (end - pos >= 8) {
        const uchar *chunk = data + pos;
        const qint64 length = be32(chunk + 4);
        if (length > end - pos - 8)
            return IlbmFault::Truncated;
        const uchar *content = chunk + 8;
        const QByteArrayView view(content, length);
        if (hasId(chunk, "BMHD") && !out.haveHeader) {
            if (length < 20)
                return IlbmFault::BadHeader;
            out.header = readHeader(content);
            out.haveHeader = true;
        } else if (hasId(chunk, "CMAP") && !out.haveCmap) {
            out.cmap = view;
            out.haveCmap = true;
        } else if (hasId(chunk, "CAMG") && length >= 4 && !out.haveCamg) {
            out.camg = be32(content);
            out.haveCamg = true;
        } else if (hasId(chunk, "BODY") && !out.haveBody) {
            out.body = view;
            out.haveBody = true;
        }
        pos += 8 + length + (length & 1);
    }
    return out.haveHeader && out.haveBody ? IlbmFault::None : IlbmFault::BadHeader;
}

// How the pixel values of a picture become colours.
enum class Mode { Indexed, ExtraHalfBrite, Ham, Deep };

struct Layout {
    Mode mode = Mode::Indexed;
    int rowBytes = 0;    // bytes of one plane row (ILBM) or one pixel row (PBM)
    int planeRows = 0;   // plane rows stored for each pixel row, mask included
    bool alpha = false;  // the image has transparent pixels or alpha planes
};

IlbmFault checkLayout(const Chunks &c, Layout &layout)
{
    const Header &h = c.header;
    if (h.width < 1 || h.height < 1)
        return IlbmFault::BadHeader;
    if (qint64(h.width) * h.height > kMaxPixels)
        return IlbmFault::TooLarge;
    if (h.compression != CompressNone && h.compression != CompressByteRun1)
        return IlbmFault::Unsupported;
    if (h.masking > MaskLasso)
        return IlbmFault::Unsupported;
    const bool maskPlane = h.masking == MaskPlane;
    if (c.chunky) {
        if (h.planes != 8 || maskPlane)
            return IlbmFault::Unsupported;
        layout.rowBytes = h.width + (h.width & 1);
        layout.planeRows = 1;
        layout.alpha = h.masking == MaskTransparentColour;
        return IlbmFault::None;
    }
    const bool ham = c.camg & kCamgHam;
    if (h.planes == 24 || h.planes == 32) {
        layout.mode = Mode::Deep;
    } else if (h.planes < 1 || h.planes > 8) {
        return IlbmFault::Unsupported;
    } else if (ham) {
        if (h.planes != 6 && h.planes != 8)
            return IlbmFault::Unsupported;
        layout.mode = Mode::Ham;
    } else if ((c.camg & kCamgExtraHalfBrite) && h.planes == 6) {
        layout.mode = Mode::ExtraHalfBrite;
    }
    layout.rowBytes = ((h.width + 15) / 16) * 2;
    layout.planeRows = h.planes + (maskPlane ? 1 : 0);
    const bool colourKey = h.masking == MaskTransparentColour
        && (layout.mode == Mode::Indexed || layout.mode == Mode::ExtraHalfBrite);
    layout.alpha = maskPlane || colourKey || h.planes == 32;
    return IlbmFault::None;
}

// The colour map: the CMAP's entries (at most 256), widened when they are
// old 4-bit values, or a grey ramp of `greyLevels` entries without a CMAP.
std::vector<QRgb> readPalette(const Chunks &c, int greyLevels)
{
    std::vector<QRgb> palette;
    if (!c.haveCmap) {
        for (int i = 0; i < greyLevels; ++i) {
            const int v = greyLevels > 1 ? i * 255 / (greyLevels - 1) : 0;
            palette.push_back(qRgb(v, v, v));
        }
        return palette;
    }
    const qsizetype entries = std::min<qsizetype>(c.cmap.size() / 3, 256);
    const auto *p = reinterpret_cast<const uchar *>(c.cmap.data());
    bool fourBit = !(c.header.flags & kBmhdCmapIsEightBit) && entries > 0;
    for (qsizetype i = 0; i < entries * 3; ++i)
        fourBit = fourBit && (p[i] & 0x0f) == 0;
    for (qsizetype i = 0; i < entries; ++i) {
        uchar r = p[3 * i], g = p[3 * i + 1], b = p[3 * i + 2];
        if (fourBit) {
            r |= r >> 4;
            g |= g >> 4;
            b |= b >> 4;
        }
        palette.push_back(qRgb(r, g, b));
    }
    return palette;
}

// Reads BODY bytes one plane row at a time.
class BodyReader {
public:
    BodyReader(QByteArrayView body, quint8 compression)
        : p_(reinterpret_cast<const uchar *>(body.data())), left_(body.size()), packed_(compression == CompressByteRun1)
    {
    }

    // Fills `out` with the next `n` bytes of picture data.
    IlbmFault next(uchar *out, int n) { return packed_ ? unpack(out, n) : copy(out, n); }

private:
    IlbmFault copy(uchar *out, int n)
    {
        if (left_ < n)
            return IlbmFault::Truncated;
        std::copy(p_, p_ + n, out);
        take(n);
        return IlbmFault::None;
    }

    // ByteRun1: a byte c of 0..127 is followed by c+1 literal bytes; one of
    // -127..-1 by one byte repeated 1-c times; -128 is no operation.
    IlbmFault unpack(uchar *out, int n)
    {
        while (n > 0) {
            if (left_ < 1)
                return IlbmFault::Truncated;
            const int code = *p_;
            take(1);
            if (code < 128) {
                const int count = code + 1;
                if (count > n)
                    return IlbmFault::BadBody;
                if (left_ < count)
                    return IlbmFault::Truncated;
                out = std::copy(p_, p_ + count, out);
                take(count);
                n -= count;
            } else if (code > 128) {
                const int count = 257 - code;
                if (count > n)
                    return IlbmFault::BadBody;
                if (left_ < 1)
                    return IlbmFault::Truncated;
                out = std::fill_n(out, count, *p_);
                take(1);
                n -= count;
            }
        }
        return IlbmFault::None;
    }

    void take(qsizetype n)
    {
        p_ += n;
        left_ -= n;
    }

    const uchar *p_;
    qsizetype left_;
    bool packed_;
};

bool planeBit(const uchar *plane, int x)
{
    return (plane[x >> 3] >> (7 - (x & 7))) & 1;
}

// Gathers the value of each pixel from `planes` consecutive plane rows,
// the first plane giving the lowest bit.
void gatherPlanes(const uchar *rows, int rowBytes, int planes, int width, quint32 *values)
{
    std::fill_n(values, width, 0u);
    for (int p = 0; p < planes; ++p) {
        const uchar *plane = rows + qsizetype(p) * rowBytes;
        for (int x = 0; x < width; ++x)
            values[x] |= quint32(planeBit(plane, x)) << p;
    }
}

QRgb paletteColour(const std::vector<QRgb> &palette, quint32 index)
{
    return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
}

// Turns the BODY data of one pixel row into colours, by the picture's mode,
// with its colour map (Extra Half-Brite's 64 colours made from the first 32).
class RowDecoder {
public:
    RowDecoder(const Chunks &c, const Layout &layout)
        : h_(c.header), layout_(layout), values_(size_t(c.header.width))
    {
        const int levels = layout.mode == Mode::Ham ? 1 << (h_.planes - 2)
            : layout.mode == Mode::Deep             ? 0
                                                    : 1 << h_.planes;
        palette_ = readPalette(c, c.chunky ? 256 : levels);
        if (layout.mode == Mode::ExtraHalfBrite) {
            palette_.resize(32, qRgb(0, 0, 0));
            for (int i = 0; i < 32; ++i) {
                const QRgb q = palette_[size_t(i)];
                palette_.push_back(qRgb(qRed(q) >> 1, qGreen(q) >> 1, qBlue(q) >> 1));
            }
        }
    }

    // Turns one row of BODY data (all its plane rows) into pixels.
    void decode(const uchar *data, bool chunky, QRgb *out)
    {
        const int w = h_.width;
        if (chunky) {
            for (int x = 0; x < w; ++x)
                values_[size_t(x)] = data[x];
            indexed(out);
        } else if (layout_.mode == Mode::Deep) {
            deep(data, out);
        } else {
            gatherPlanes(data, layout_.rowBytes, h_.planes, w, values_.data());
            if (layout_.mode == Mode::Ham)
                ham(out);
            else
                indexed(out);
        }
        if (h_.masking == MaskPlane && !chunky)
            applyMask(data + qsizetype(h_.planes) * layout_.rowBytes, out);
    }

private:
    void indexed(QRgb *out)
    {
        const bool key = layout_.alpha && h_.masking == MaskTransparentColour;
        for (int x = 0; x < h_.width; ++x) {
            const quint32 v = values_[size_t(x)];
            const QRgb c = paletteColour(palette_, v);
            out[x] = key && v == quint32(h_.transparentColour) ? (c & 0x00ffffff) : c;
        }
    }

    // Hold-and-modify: the two top bits choose the colour map (00), or a
    // change of blue (01), red (10) or green (11) in the colour on the left;
    // the other bits replace the component's upper bits.
    void ham(QRgb *out)
    {
        const int bits = h_.planes - 2;
        const quint32 low = (1u << bits) - 1;
        const int shift = 8 - bits;
        const int keep = (1 << shift) - 1;
        const QRgb edge = paletteColour(palette_, 0);
        int r = qRed(edge), g = qGreen(edge), b = qBlue(edge);
        for (int x = 0; x < h_.width; ++x) {
            const quint32 v = values_[size_t(x)];
            const int part = int(v & low);
            switch (v >> bits) {
            case 0: {
                const QRgb c = paletteColour(palette_, quint32(part));
                r = qRed(c), g = qGreen(c), b = qBlue(c);
                break;
            }
            case 1: b = (b & keep) | (part << shift); break;
            case 2: r = (r & keep) | (part << shift); break;
            default: g = (g & keep) | (part << shift); break;
            }
            out[x] = qRgb(r, g, b);
        }
    }

    void deep(const uchar *data, QRgb *out)
    {
        const int w = h_.width;
        const int components = h_.planes / 8;
        for (int k = 0; k < components; ++k) {
            parts_[size_t(k)].resize(size_t(w));
            gatherPlanes(data + qsizetype(k) * 8 * layout_.rowBytes, layout_.rowBytes, 8, w, parts_[size_t(k)].data());
        }
        for (int x = 0; x < w; ++x) {
            const auto at = [&](int k) { return int(parts_[size_t(k)][size_t(x)]); };
            out[x] = qRgba(at(0), at(1), at(2), components == 4 ? at(3) : 255);
        }
    }

    void applyMask(const uchar *mask, QRgb *out)
    {
        for (int x = 0; x < h_.width; ++x) {
            if (!planeBit(mask, x))
                out[x] &= 0x00ffffff;
        }
    }

    const Header &h_;
    const Layout &layout_;
    std::vector<quint32> values_;
    std::array<std::vector<quint32>, 4> parts_; // deep: red, green, blue, alpha
    std::vector<QRgb> palette_;
};

IlbmFault decodeBody(const Chunks &c, const Layout &layout, QImage &image)
{
    const Header &h = c.header;
    const qint64 rowData = qint64(layout.rowBytes) * layout.planeRows;
    // Refuse a BODY that could not hold the picture even at ByteRun1's best
    // (two bytes for 128), before the image is allocated.
    const qint64 best = h.compression == CompressByteRun1 ? 64 : 1;
    if (c.body.size() * best < rowData * h.height)
        return IlbmFault::Truncated;
    image = QImage(h.width, h.height, layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return IlbmFault::TooLarge;
    BodyReader reader(c.body, h.compression);
    RowDecoder decoder(c, layout);
    std::vector<uchar> row(static_cast<size_t>(rowData));
    for (int y = 0; y < h.height; ++y) {
        for (int p = 0; p < layout.planeRows; ++p) {
            const IlbmFault fault = reader.next(row.data() + qsizetype(p) * layout.rowBytes, layout.rowBytes);
            if (fault != IlbmFault::None)
                return fault;
        }
        decoder.decode(row.data(), c.chunky, reinterpret_cast<QRgb *>(image.scanLine(y)));
    }
    return IlbmFault::None;
}

} // namespace

bool isIlbm(QByteArrayView head)
{
    if (head.size() < 12)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(head.data());
    return hasId(p, "FORM") && (hasId(p + 8, "ILBM") || hasId(p + 8, "PBM "));
}

IlbmImage decodeIlbm(QByteArrayView file)
{
    IlbmImage result;
    Chunks chunks;
    Layout layout;
    result.fault = readChunks(file, chunks);
    if (result.fault == IlbmFault::None)
        result.fault = checkLayout(chunks, layout);
    if (result.fault == IlbmFault::None)
        result.fault = decodeBody(chunks, layout, result.image);
    if (result.fault != IlbmFault::None)
        result.image = QImage();
    return result;
}

} // namespace glimmet::ilbm
