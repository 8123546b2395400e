#include "guide/CrossFilePath.h"

#include "guide/GuideFormat.h"
#include "platform/Platform.h"

#include <QStringList>

namespace glimmet::guide {

namespace {

// The folder above `folder`; nothing above the root.
std::optional<QString> parentFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("../");
    QStringView inner(folder);
    while (inner.endsWith(u'/'))
        inner.chop(1);
    if (inner.isEmpty())
        return std::nullopt;
    const qsizetype slash = inner.lastIndexOf(u'/');
    const QStringView last = inner.mid(slash + 1);
    if (last == u"." || last == u"..")
        return folder + QStringLiteral("../");
    return inner.left(slash + 1).toString();
}

// The first name in sorted (code unit) order among `names` that equals
// `wanted` with letter case ignored.
std::optional<QString> matchingName(const QStringList &names, const QString &wanted)
{
    std::optional<QString> first;
    for (const QString &name : names) {
        if (equalsIgnoringCase(name, wanted) && (!first || name < *first))
            first = name;
    }
    return first;
}

// `relative` under `folder`, folder by folder: the exact name where
// something stands under it, else the matching name in another letter case.
std::optional<QString> findIgnoringCase(FileStore &files, const QString &folder, QStringView relative)
{
    const QList<QStringView> parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QString path = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].toString();
        QString step = path + part;
        if (files.entryType(step) == FileStore::EntryType::None) {
            const std::optional<QString> match = matchingName(files.folderNames(path), part);
            if (!match)
                return std::nullopt;
            step = path + *match;
        }
        path = i + 1 < parts.size() ? step + QLatin1Char('/') : step;
    }
    if (files.entryType(path) != FileStore::EntryType::File)
        return std::nullopt;
    return path;
}

// Leading "/"s go up from `folder`, one folder each; the rest is found
// ignoring letter case.
std::optional<QString> findFrom(FileStore &files, QString folder, QStringView name)
{
    while (name.startsWith(u'/')) {
        std::optional<QString> up = parentFolder(folder);
        if (!up)
            return std::nullopt;
        folder = *up;
        name = name.sliced(1);
    }
    return findIgnoringCase(files, folder, name);
}

} // namespace

std::optional<QString> findNamedFile(FileStore &files, const QString &guidedir, const QString &name)
{
    const qsizetype colon = name.indexOf(u':');
    const qsizetype slash = name.indexOf(u'/');
    const bool volume = colon > 0 && (slash < 0 || colon < slash);
    if (!volume)
        return findFrom(files, guidedir, name);

    const QStringView rest = QStringView(name).sliced(colon + 1);
    std::optional<QString> folder = guidedir;
    for (int level = 0; level <= kVolumeLevels && folder; ++level) {
        if (std::optional<QString> found = findFrom(files, *folder, rest))
            return found;
        folder = parentFolder(*folder);
    }
    return std::nullopt;
}

} // namespace glimmet::guide
