// Shared by the glimmet-script tests: building scripts and reading states.
#pragma once

#include "ScriptProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace glimmet::test {

// The lines joined, each ended by a line feed, in UTF-8.
inline QByteArray script(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + '\n';
    return out;
}

// The run ended by itself with exit code 0.
inline bool endedCleanly(const ScriptOutput &out)
{
    return out.finished && out.exitCode == 0;
}

inline QJsonObject member(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name)).toObject();
}

inline QString text(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name)).toString();
}

inline QJsonArray array(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name)).toArray();
}

inline QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const auto &v : a)
        out.append(v.toString());
    return out;
}

// A 1 x 1 pixel, 24-bit BMP file.
inline QByteArray tinyBmp()
{
    static const unsigned char bytes[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header: size, pixel offset
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,           // info header: 1 x 1, 24 bits
        0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0,                                     //
        0x20, 0x40, 0x80, 0,                                        // one pixel, padded to 4 bytes
    };
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

} // namespace glimmet::test
