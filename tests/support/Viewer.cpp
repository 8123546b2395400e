/*
 * Handles a test's scratch files and joins a main window to the headless platform it runs on.
 */
#include "support/Viewer.h"

#include <QDir>
#include <QFile>

namespace glimmet::test {

Scratch::Scratch() = default;

QString Scratch::path(const QString &name) const
{
    return dir_.filePath(name);
}

QString Scratch::write(const QString &name, const QByteArray &bytes) const
{
    const QString p = path(name);
    QFile f(p);
    // A failed open goes unreported: the path is returned all the same.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QByteArray Scratch::read(const QString &path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, just as an empty one does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Viewer::Viewer(const QString &programFolder)
    : host(programFolder), w(std::make_unique<MainWindow>(host.platform()))
{
}

void Viewer::start(const QString &commandLine)
{
    w->load(commandLine);
    w->show();
}

} // namespace glimmet::test
