// Paths as text and as the bytes the system knows them by.
//
// The viewer holds every path as text. File names on disk are bytes: most
// are UTF-8, but names unpacked from Amiga archives are Latin-1, which is
// seldom valid UTF-8. So bytes from the system (the command line, a
// folder's names) become text as UTF-8 when they are valid UTF-8, otherwise
// as Latin-1, and a path is asked for under its UTF-8 bytes first; when
// nothing stands there and every character of it fits in Latin-1, under its
// Latin-1 bytes. A path read from Latin-1 bytes thus finds its file again,
// and so does a path built on its folder from names that fit in Latin-1.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace glimmet::NativePath {

// Bytes as text: UTF-8 when they are valid UTF-8, otherwise Latin-1 (every
// byte one character), so no byte is lost.
QString decode(QByteArrayView bytes);

// The bytes to ask the system for `path`: its UTF-8 bytes, unless nothing
// exists under them, every character fits in Latin-1 and something exists
// under the Latin-1 bytes. Empty (a name no file has) for an empty path
// and for one that holds a NUL character, which the system would cut off.
QByteArray encode(const QString &path);

// Whether anything (a file, a folder, any other entry) stands at `path`,
// links followed.
bool exists(const QString &path);

// The names in `folder` ("" is the current folder), each decoded as above,
// without "." and "..", in the order the system gives; empty when the
// folder cannot be listed.
QStringList folderNames(const QString &folder);

// `path` opened read-only through its encoded bytes, or null when it cannot
// be opened. A file found under its UTF-8 bytes is opened by its name, as Qt
// opens it, and keeps that name (readers then see its suffix); one found
// under Latin-1 bytes is opened on a file descriptor and has no name (readers
// then tell its format by its content alone). The caller owns the file.
std::unique_ptr<QFile> openFile(const QString &path);

} // namespace glimmet::NativePath
