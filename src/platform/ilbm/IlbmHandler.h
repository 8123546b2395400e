// Qt's image I/O for Amiga IFF pictures: a QImageIOHandler over IlbmReader.
// Reading only; one image a file. IlbmPlugin offers it to QImageReader.
#pragma once

#include <QImageIOHandler>

namespace glimmet::ilbm {

class IlbmHandler : public QImageIOHandler {
public:
    // True when the device's next bytes are a FORM ILBM or FORM PBM header
    // (peeked, so the device's position does not move).
    static bool canRead(QIODevice *device);

    bool canRead() const override;
    // Reads the FORM from the device's position up to its end and decodes
    // it. False, with `image` unchanged, for a picture that does not decode.
    bool read(QImage *image) override;
};

} // namespace glimmet::ilbm
