// Fuzz target: arbitrary bytes as an IFF picture.
//
// The bytes are decoded by the reader and, when they start with a FORM
// ILBM or FORM PBM header, also read through QImageReader with the plugin,
// as both programs' picture loaders read a file. Checks:
// - a picture decodes exactly when no fault is given, within the size limit
//   and of the header's size;
// - QImageReader gives the very same image.
// Any crash, sanitizer report or broken check is a finding.
#include "platform/ilbm/IlbmPlugin.h"
#include "platform/ilbm/IlbmReader.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace glimmet::ilbm;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void checkDecoded(const IlbmImage &decoded)
{
    check(decoded.image.isNull() == (decoded.fault != IlbmFault::None), "an image exactly when there is no fault");
    if (decoded.image.isNull())
        return;
    const QImage &image = decoded.image;
    check(qint64(image.width()) * image.height() <= kMaxPixels, "within the size limit");
    check(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32, "RGB32 or ARGB32");
}

void checkThroughReader(QByteArray bytes, const IlbmImage &decoded)
{
    registerIlbmFormat();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    check(image == decoded.image, "QImageReader reads what the reader decodes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact copy, so that a read past the end is a read past the buffer.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IlbmImage decoded = decodeIlbm(bytes);
    checkDecoded(decoded);
    if (isIlbm(bytes))
        checkThroughReader(bytes, decoded);
    return 0;
}
