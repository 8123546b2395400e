// The image plugin that offers IlbmHandler to QImageReader, under the
// formats "ilbm", "iff" and "lbm" (MIME type image/x-ilbm) and, when a
// reader decides by content, for every device that starts with a FORM ILBM
// or FORM PBM header.
//
// The plugin is linked in statically; registerIlbmFormat() makes it known
// to QImageReader.
#pragma once

#include <QImageIOPlugin>

namespace glimmet::ilbm {

// Makes QImageReader read IFF pictures. Safe to call any number of times,
// from any thread; the first call registers the plugin.
void registerIlbmFormat();

class IlbmPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "ilbm.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    // A new handler on `device`, owned by the caller.
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

} // namespace glimmet::ilbm
