#include "platform/ilbm/IlbmPlugin.h"

#include "platform/ilbm/IlbmHandler.h"

#include <QtPlugin>

namespace glimmet::ilbm {

namespace {

bool isIlbmFormat(const QByteArray &format)
{
    const QByteArray f = format.toLower();
    return f == "ilbm" || f == "iff" || f == "lbm";
}

} // namespace

QImageIOPlugin::Capabilities IlbmPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    if (isIlbmFormat(format))
        return CanRead;
    if (!format.isEmpty())
        return {};
    return IlbmHandler::canRead(device) ? Capabilities(CanRead) : Capabilities();
}

QImageIOHandler *IlbmPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new IlbmHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("ilbm") : format);
    return handler;
}

} // namespace glimmet::ilbm

#include "moc_IlbmPlugin.cpp"

// The plugin's entry, made by moc because this library is built with
// QT_STATICPLUGIN; registered by hand so that no unreferenced object file
// has to carry a Q_IMPORT_PLUGIN.
extern const QStaticPlugin qt_static_plugin_IlbmPlugin();

void glimmet::ilbm::registerIlbmFormat()
{
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_IlbmPlugin());
        return true;
    }();
    Q_UNUSED(registered);
}
