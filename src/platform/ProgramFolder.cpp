/*
 * Judges from a program folder's path whether it is installed, and combines that with a write test
 * to pick the folder for placement files; a separate lookup finds the user guide. Nothing is
 * cached: the environment and the file system are asked again on each call, so answers can change
 * while the program runs. Paths are cleaned before the prefix test, which compares plain text.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace glimmet::ProgramFolder {

namespace {

// Whether `path` is `prefix` or lies below it, by whole components.
bool isAtOrBelow(const QString &path, QStringView prefix)
{
    // Equality is tested first, so a path that passes startsWith is longer than the prefix and
    // at() stays in range. For /usrlocal the character at index 4 is "l", so it is refused.
    return path == prefix || (path.startsWith(prefix) && path.at(prefix.size()) == QLatin1Char('/'));
}

bool inInstalledPrefix(const QString &cleanPath)
{
    // /usr/local lies below /usr.
    return isAtOrBelow(cleanPath, u"/usr") || isAtOrBelow(cleanPath, u"/opt");
}

} // namespace

bool isInstalled(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    if (inInstalledPrefix(QDir::cleanPath(folder)))
        return true;
    // A folder reached through a symbolic link counts where it really is.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, which then counts by its text
    // alone.
    return !canonical.isEmpty() && inInstalledPrefix(canonical);
}

QString userConfigFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/glimmet"));
}

QString placementFolder(const QString &programDir)
{
    const QFileInfo dir(programDir);
    if (programDir.isEmpty() || !dir.isDir() || !dir.isWritable())
        return userConfigFolder();
    // A relative programDir is resolved against the current folder here, so the result still holds
    // if that folder changes later.
    const QString folder = QDir::cleanPath(dir.absoluteFilePath());
    return isInstalled(folder) ? userConfigFolder() : folder;
}

QString userGuideFor(const QString &programDir, const QString &sourceDir)
{
    QStringList candidates;
    if (!programDir.isEmpty())
        candidates.append(programDir + QStringLiteral("/../share/doc/glimmet/glimmet.guide"));
    if (!sourceDir.isEmpty())
        candidates.append(sourceDir + QStringLiteral("/docs/glimmet.guide"));
    for (const QString &candidate : candidates) {
        // The ".." is removed by text: /usr/bin/../share becomes /usr/share, even where bin is a
        // symbolic link.
        const QString path = QDir::cleanPath(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString userGuide(const QString &programDir)
{
    return userGuideFor(programDir, QStringLiteral(GLIMMET_SOURCE_DIR));
}

} // namespace glimmet::ProgramFolder
