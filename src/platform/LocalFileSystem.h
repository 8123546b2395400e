// The file-system object over the real file system. Files are decoded with
// TextFile's rules; only regular files exist and open. Paths are asked for
// through NativePath (UTF-8 bytes, else Latin-1), and a folder's names are
// decoded by its rule.
#pragma once

#include "platform/Platform.h"

namespace glimmet {

class LocalFileSystem : public FileSystem {
public:
    bool fileExists(const QString &path) override;
    std::unique_ptr<TextStream> openTextFile(const QString &path) override;
    bool entryExists(const QString &path) override;
    QStringList folderNames(const QString &folder) override;
};

} // namespace glimmet
