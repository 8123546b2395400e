// StyledSource: where styled guide pages come from.
//
// The styled pages ask it whether a file is a guide, for the typed page of a
// node or of a file shown whole as text, and for a search through a guide.
// It hides how guides are read and kept (each guide read once, again only
// when its file changed), so that the pages' handlers deal in files and node
// names alone. Paths are as found (the holder's folder joined with the path
// as written); node names compare whole, ignoring letter case.
#pragma once

#include "guide/StyledPage.h"
#include "platform/TextFile.h"

#include <QString>

#include <memory>
#include <optional>

namespace glimmet {

class FileStore;

// A file shown whole as text is read up to this size (64 MiB); a larger one
// cannot be shown that way (the text view still opens it).
inline constexpr qint64 kWholeTextBytes = qint64(64) << 20;

// A match of a guide search: the node it is in and its place in that node's
// shown text (StyledPage::shownText), in UTF-16 units.
struct StyledMatch {
    QString node;
    int start = 0;
    int length = 0;
};

class StyledSource {
public:
    virtual ~StyledSource() = default;
    // Whether `path` is a readable regular file whose first line begins with
    // "@database" (letter case ignored, after a byte-order mark).
    virtual bool isGuide(const QString &path) = 0;
    // Node `node` of guide `file` (its main node when `node` is empty),
    // asked with text line `line` at its top; null when `file` is not a guide
    // or has no such node.
    virtual std::shared_ptr<const guide::StyledPage> nodePage(const QString &file, const QString &node,
                                                              int line) = 0;
    // `file` whole as plain text, no markup read; null when it cannot be
    // read, and then `failure` (when given) says why: TooLarge for a file
    // of more than kWholeTextBytes.
    virtual std::shared_ptr<const guide::StyledPage> textPage(const QString &file,
                                                              TextFile::ReadFailure *failure) = 0;
    // Searches guide `file` for `needle` (letter case ignored) from place
    // `start` of node `node`, through the nodes in file order, once round.
    // Nothing when nothing is found or `file` is not a guide.
    virtual std::optional<StyledMatch> find(const QString &file, const QString &node, int start,
                                            const QString &needle) = 0;
};

// The source the viewer reads its guides through, over `store`.
std::unique_ptr<StyledSource> makeStyledSource(FileStore &store);

} // namespace glimmet
