// Qt's image I/O for Amiga IFF pictures: a QImageIOHandler over IlbmReader,
// and the plugin that offers it to QImageReader under the formats "ilbm",
// "iff" and "lbm" and, when a reader decides by content, for every device
// that starts with a FORM ILBM or FORM PBM header.
//
// The plugin is linked in statically; registerIlbmFormat() makes it known
// to QImageReader. Reading only; one image a file.
#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

namespace glimmet::ilbm {

// Makes QImageReader read IFF pictures. Safe to call any number of times,
// from any thread; the first call registers the plugin.
void registerIlbmFormat();

class IlbmHandler : public QImageIOHandler {
public:
    // True when the device's next bytes are a FORM ILBM or FORM PBM header
    // (peeked, so the device's position does not move).
    static bool canRead(QIODevice *device);

    bool canRead() const override;
    // Reads the FORM from the device's position and decodes it. False, with
    // `image` unchanged, for a picture that does not decode.
    bool read(QImage *image) override;
};

class IlbmPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "ilbm.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

} // namespace glimmet::ilbm
