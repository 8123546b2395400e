// The file-system object over the real file system. Files are decoded with
// TextFile's rules; only regular files exist and open.
#pragma once

#include "platform/Platform.h"

namespace glimmet {

class LocalFileSystem : public FileSystem {
public:
    bool fileExists(const QString &path) override;
    std::unique_ptr<TextStream> openTextFile(const QString &path) override;
};

} // namespace glimmet
