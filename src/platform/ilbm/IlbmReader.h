// Decoder of Amiga IFF pictures: FORM ILBM (interleaved bitplanes) and
// FORM PBM (one byte a pixel), as Deluxe Paint and the Amiga's own tools
// write them.
//
// What is read:
// - BMHD (size, planes, masking, compression, transparent colour), CMAP,
//   CAMG (only its HAM and Extra Half-Brite flags) and BODY; every other
//   chunk is skipped.
// - BODY uncompressed or ByteRun1, each plane row packed on its own.
// - ILBM with 1 to 8 planes through the colour map, Extra Half-Brite
//   (6 planes: indices 32 to 63 are indices 0 to 31 at half brightness),
//   HAM6 and HAM8 (a pixel takes the colour on its left, or that of colour
//   0 at the left edge, and changes the upper bits of one component), and
//   deep ILBM with 24 planes (red, green, blue; 8 planes each, lowest bit
//   first) or 32 (and alpha).
// - PBM with 8 planes, one byte a pixel, rows padded to an even length.
// - Masking 1 (a mask plane after each row's planes; a set bit is opaque)
//   and 2 (pixels of the transparent colour index are transparent; only in
//   colour-mapped pictures). Lasso masking (3) draws the picture whole.
// - An old 4-bit CMAP, whose values all have a zero low nibble and whose
//   BMHD does not flag an 8-bit colour map, is widened (0xF0 -> 0xFF).
//   Without a CMAP, indices are grey levels from black to white. An index
//   past the end of the CMAP is black.
//
// Bad input: every length is checked against the bytes that remain, and no
// byte outside `file` is read. A picture that is damaged, truncated, of a
// kind not listed above, or larger than kMaxPixels gives a null image and
// a fault saying why.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace glimmet::ilbm {

// The largest picture decoded, in pixels (width times height).
inline constexpr qint64 kMaxPixels = qint64(1) << 25;
// The largest FORM read, in bytes, its 8-byte header included.
inline constexpr qint64 kMaxFileBytes = qint64(256) << 20;

enum class IlbmFault {
    None,        // decoded
    NotIlbm,     // not a FORM ILBM or FORM PBM
    Truncated,   // a chunk, or the BODY's data, ends before the file says
    BadHeader,   // no BMHD or no BODY, or a BMHD that makes no picture
    TooLarge,    // more than kMaxPixels, or the image could not be allocated
    Unsupported, // a plane count, compression or mode not read here
    BadBody,     // a ByteRun1 run that overruns its plane row
};

struct IlbmImage {
    QImage image;          // Format_RGB32, or Format_ARGB32 with masking or
                           // alpha planes; null unless fault is None
    IlbmFault fault = IlbmFault::None;
};

// True when `head` (the first 12 bytes of a file, or more) starts a
// FORM ILBM or FORM PBM. Looks at nothing else.
bool isIlbm(QByteArrayView head);

// Decodes the whole file. `file` is only read, and need not outlive the call.
IlbmImage decodeIlbm(QByteArrayView file);

} // namespace glimmet::ilbm
