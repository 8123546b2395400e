// Test support: writes small IFF pictures whose every pixel the test
// chooses, in the layouts the reader decodes, so that the expected colours
// are known without another decoder.
#pragma once

#include <QByteArray>
#include <QRgb>

#include <optional>
#include <vector>

namespace glimmet::test {

struct IffPicture {
    QByteArray formType = "ILBM"; // or "PBM "
    int width = 1;
    int height = 1;
    int planes = 1;
    quint8 masking = 0;
    quint8 compression = 0;      // 0 none, 1 ByteRun1
    quint8 flags = 0x80;         // BMHD flags; 0x80: the CMAP has 8 bits
    quint16 transparentColour = 0;
    std::optional<std::vector<QRgb>> cmap;
    std::optional<quint32> camg;
    // One value a pixel, row by row: bit p goes to plane p (a colour index,
    // or for deep pictures red | green << 8 | blue << 16 | alpha << 24).
    std::vector<quint32> values;
    // One bit a pixel for masking 1 (true: opaque); all opaque when empty.
    std::vector<bool> mask;
};

// An IFF chunk: id, big-endian length, data, a pad byte to an even length.
QByteArray iffChunk(const char *id, const QByteArray &data);
// The BMHD chunk of `picture` alone (its values are not looked at).
QByteArray iffHeader(const IffPicture &picture);
// The BMHD, CMAP, CAMG and BODY chunks of `picture`, without the FORM.
QByteArray iffChunks(const IffPicture &picture);
// `chunks` in a FORM of `type`.
QByteArray iffForm(const QByteArray &type, const QByteArray &chunks);
// The whole file.
QByteArray writeIff(const IffPicture &picture);

} // namespace glimmet::test
