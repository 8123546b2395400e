// GuideLibrary: the styled reader's cache of guide databases and its door to
// the files a guide names.
//
// A guide is read once and kept by path; it is read again only when the file
// changed on disk (its modification time or size, as FileStore::stamp gives
// them). A file store without stamps gets every file read again on each
// open. Files are read through FileStore::openRead, which opens regular files
// only and never blocks, and decoded as every document is (TextFile).
// Not thread-safe: one library serves one reader at a time.
#pragma once

#include "guide/GuideDatabase.h"
#include "platform/Platform.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace glimmet::guide {

class GuideLibrary {
public:
    // The store must outlive the library.
    explicit GuideLibrary(FileStore &store);
    ~GuideLibrary();
    GuideLibrary(const GuideLibrary &) = delete;
    GuideLibrary &operator=(const GuideLibrary &) = delete;

    // The guide at `path`; null when it is not a regular readable file or
    // not a guide (GuideDatabase::isGuideText).
    std::shared_ptr<const GuideDatabase> open(const QString &path);

    // The decoded text of the regular file at `path` (LF line ends), at most
    // `maxBytes` bytes of it; nothing when it cannot be read or is larger.
    // Kept (a few files at a time) while the file's stamp stays the same.
    std::optional<QString> readText(const QString &path, qint64 maxBytes);

    // The file `name` names from `folder` (ending in "/", or ""): the join
    // when a regular file stands there, else what the cross-file path rules
    // (guide/CrossFilePath.h) find; nothing when no regular file is found.
    std::optional<QString> findFile(const QString &folder, const QString &name);

    // Whether a regular file stands at `path`.
    bool isFile(const QString &path);

    FileStore &store() { return store_; }

private:
    std::optional<QString> readBoundedText(const QString &path, qint64 maxBytes);

    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const GuideDatabase> guide; // null: not a guide
    };
    struct TextEntry {
        FileStamp stamp;
        QString text;
    };
    static constexpr int kTextsKept = 16;

    FileStore &store_;
    QHash<QString, Entry> cache_;
    QHash<QString, TextEntry> texts_;
};

} // namespace glimmet::guide
