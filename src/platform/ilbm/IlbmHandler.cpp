#include "platform/ilbm/IlbmHandler.h"

#include "platform/ilbm/IlbmReader.h"

#include <QIODevice>

#include <algorithm>

namespace glimmet::ilbm {

namespace {

quint32 formLength(const QByteArray &head)
{
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    return (quint32(p[4]) << 24) | (quint32(p[5]) << 16) | (quint32(p[6]) << 8) | quint32(p[7]);
}

} // namespace

bool IlbmHandler::canRead(QIODevice *device)
{
    return device && device->isReadable() && isIlbm(device->peek(12));
}

bool IlbmHandler::canRead() const
{
    if (!canRead(device()))
        return false;
    setFormat("ilbm");
    return true;
}

bool IlbmHandler::read(QImage *image)
{
    QIODevice *d = device();
    if (!canRead(d))
        return false;
    // The FORM's own length says how much to read; a FORM too long to be a
    // picture this reader decodes is not read at all.
    const qint64 total = 8 + qint64(formLength(d->peek(12)));
    if (total > kMaxFileBytes)
        return false;
    // A file shorter than its FORM is truncated: refused before any of it
    // is read, and a FORM's claim never sizes a buffer by itself.
    if (!d->isSequential() && total > d->size() - d->pos())
        return false;
    QByteArray bytes;
    while (bytes.size() < total) {
        const QByteArray piece = d->read(std::min<qint64>(total - bytes.size(), qint64(1) << 20));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    IlbmImage decoded = decodeIlbm(bytes);
    if (decoded.fault != IlbmFault::None)
        return false;
    *image = std::move(decoded.image);
    return true;
}

} // namespace glimmet::ilbm
